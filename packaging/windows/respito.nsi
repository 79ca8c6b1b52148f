; The per-user installer of Respito for Windows, built by makensis.
; makensis -DVERSION=… -DSOURCE=<the deployed folder> -DOUTFILE=… respito.nsi
; A 64-bit program gets a 64-bit installer, which also runs where only
; 64-bit Windows programs can run (Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

Name "Respito"
OutFile "${OUTFILE}"
; A per-user installation: no administrator rights, as Windows' own
; per-user programs do it.
InstallDir "$LOCALAPPDATA\Programs\Respito"
InstallDirRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Respito"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Respito Setup"

!include "MUI2.nsh"
!define MUI_ICON "${SOURCE}\..\..\desktop\pictures\respito.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\respito.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString RespitoStillRunning ${LANG_ENGLISH} "Respito is still running and did not quit.$\r$\n$\r$\nQuit it with File, Exit, then choose Retry."
LangString RespitoStillRunning ${LANG_GERMAN} "Respito l${U+00E4}uft noch und hat sich nicht beendet.$\r$\n$\r$\nBeenden Sie es mit Datei, Beenden, und w${U+00E4}hlen Sie dann Wiederholen."

; A running Respito keeps its files in use, and what is being typed into it
; would be lost with them: it is asked to save and quit first, as at the end
; of a session. A silent run that cannot have it quit stops (exit code 2)
; rather than leave a program half replaced or half removed.
!macro QuitRespito un
Function ${un}QuitRespito
  IfFileExists "$INSTDIR\respito.exe" 0 done
  ask:
    ClearErrors
    ExecWait '"$INSTDIR\respito.exe" --quit' $0
    IfErrors done
    StrCmp $0 0 done
    StrCmp $0 1 running
    ; An older Respito knows no --quit: it runs while its file is in use.
    ClearErrors
    FileOpen $1 "$INSTDIR\respito.exe" a
    IfErrors running
    FileClose $1
    Goto done
  running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RespitoStillRunning)" /SD IDCANCEL IDRETRY ask
    Abort "$(RespitoStillRunning)"
  done:
FunctionEnd
!macroend
!insertmacro QuitRespito ""
!insertmacro QuitRespito "un."

Section "Respito"
  SetShellVarContext current
  Call QuitRespito
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Respito.lnk" "$INSTDIR\respito.exe"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "DisplayName" "Respito"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "DisplayIcon" "$INSTDIR\respito.exe"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "NoModify" 1
  WriteRegDWORD HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito" "NoRepair" 1
SectionEnd

; Removes the program's files alone: the memos (%LOCALAPPDATA%\Respito) and
; the settings (HKCU\Software\Varnholt\Daybook) are the user's and stay.
; The start at login goes when it starts this program, which will be gone; one
; that starts a copy elsewhere (a portable one) stays.
Section "Uninstall"
  SetShellVarContext current
  Call un.QuitRespito
  ReadRegStr $0 HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Daybook"
  StrCpy $1 $0 1
  StrCmp $1 '"' 0 +2
    StrCpy $0 $0 "" 1
  StrLen $2 "$INSTDIR\"
  StrCpy $1 $0 $2
  ; StrCmp ignores case, as Windows' paths do.
  StrCmp $1 "$INSTDIR\" 0 +2
    DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Daybook"
  Delete "$SMPROGRAMS\Respito.lnk"
  Delete "$INSTDIR\respito.exe"
  Delete "$INSTDIR\respito.com"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\zoneinfo"
  RMDir /r "$INSTDIR\tls"
  Delete "$INSTDIR\.respito.lock"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing else is left in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito"
SectionEnd

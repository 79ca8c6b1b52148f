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

Section "Respito"
  SetShellVarContext current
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
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Respito.lnk"
  Delete "$INSTDIR\respito.exe"
  Delete "$INSTDIR\respito.com"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  Delete "$INSTDIR\.respito.lock"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing else is left in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito"
SectionEnd

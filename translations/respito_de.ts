<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>you cannot write to its folder</source>
        <translation>Sie in seinen Ordner nicht schreiben dürfen</translation>
    </message>
    <message>
        <source>its folder is a shared temporary folder</source>
        <translation>sein Ordner ein gemeinsamer temporärer Ordner ist</translation>
    </message>
    <message>
        <source>its folder belongs to the installed system</source>
        <translation>sein Ordner zum installierten System gehört</translation>
    </message>
    <message>
        <source>others can write to its folder</source>
        <translation>andere in seinen Ordner schreiben können</translation>
    </message>
    <message>
        <source>others can write to the folder %1</source>
        <translation>andere in den Ordner %1 schreiben können</translation>
    </message>
    <message>
        <source>the link %1 lies in a folder that others can write</source>
        <translation>die Verknüpfung %1 in einem Ordner liegt, in den andere schreiben können</translation>
    </message>
</context>
<context>
    <name>BreakWeek</name>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Breaks taken</source>
        <translation>Pausen gemacht</translation>
    </message>
    <message>
        <source>Breaks postponed</source>
        <translation>Pausen verschoben</translation>
    </message>
    <message>
        <source>Longest stretch without a break (minutes)</source>
        <translation>Längste Zeit ohne Pause (Minuten)</translation>
    </message>
</context>
<context>
    <name>CDaybook</name>
    <message>
        <source>The record file %1 holds %2 bytes, more than can be read; it is left as it is.</source>
        <translation>Die Datendatei %1 enthält %2 Bytes, mehr als gelesen werden kann; sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>Error for new a memo </source>
        <translation>Fehler beim Anlegen einer Notiz </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %n memo(s) under another date format (such as &apos;%2&apos;), which cannot be shown.</source>
        <translation>
            <numerusform>%1 enthält %n Notiz unter einem anderen Datumsformat (etwa &apos;%2&apos;), die nicht angezeigt werden kann.</numerusform>
            <numerusform>%1 enthält %n Notizen unter einem anderen Datumsformat (etwa &apos;%2&apos;), die nicht angezeigt werden können.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %n byte(s) that cannot be read as memos; before memos are next saved, a copy of the file as it is now will be kept as %2.</source>
        <translation>
            <numerusform>%1 enthält %n Byte, das nicht als Notiz gelesen werden kann; bevor die Notizen das nächste Mal gespeichert werden, wird eine Kopie der Datei in ihrem jetzigen Zustand als %2 aufbewahrt.</numerusform>
            <numerusform>%1 enthält %n Bytes, die nicht als Notizen gelesen werden können; bevor die Notizen das nächste Mal gespeichert werden, wird eine Kopie der Datei in ihrem jetzigen Zustand als %2 aufbewahrt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The memos in %1 are in Windows-1252, the older program&apos;s character set. A memo with characters outside it is saved in UTF-8, which the older program does not show correctly.</source>
        <translation>Die Notizen in %1 sind in Windows-1252, dem Zeichensatz des älteren Programms. Eine Notiz mit Zeichen außerhalb davon wird in UTF-8 gespeichert, das das ältere Programm nicht richtig anzeigt.</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %n memo(s) whose date can be read in more than one way (such as &apos;%2&apos;, which reads as %3). They are kept in the file as they are, but not shown.</source>
        <translation>
            <numerusform>%1 enthält %n Notiz, deren Datum sich auf mehr als eine Weise lesen lässt (etwa &apos;%2&apos;, lesbar als %3). Sie bleibt unverändert in der Datei, wird aber nicht angezeigt.</numerusform>
            <numerusform>%1 enthält %n Notizen, deren Datum sich auf mehr als eine Weise lesen lässt (etwa &apos;%2&apos;, lesbar als %3). Sie bleiben unverändert in der Datei, werden aber nicht angezeigt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The file
%1
is not used, because %2; memos are kept in
%3</source>
        <translation>Die Datei
%1
wird nicht verwendet, weil %2; die Notizen werden gespeichert in
%3</translation>
    </message>
</context>
<context>
    <name>CSetting</name>
    <message>
        <source>The record file %1 cannot be used, because %2.</source>
        <translation>Die Datendatei %1 kann nicht verwendet werden, weil %2.</translation>
    </message>
</context>
<context>
    <name>CalDav</name>
    <message>
        <source>no calendar at this address</source>
        <translation>kein Kalender unter dieser Adresse</translation>
    </message>
    <message>
        <source>not a calendar</source>
        <translation>kein Kalender</translation>
    </message>
    <message>
        <source>the calendar holds too many events (over %1)</source>
        <translation>der Kalender enthält zu viele Termine (über %1)</translation>
    </message>
    <message>
        <source>an event is too large (over %1 MB)</source>
        <translation>ein Termin ist zu groß (über %1 MB)</translation>
    </message>
    <message>
        <source>no calendar found at this address</source>
        <translation>unter dieser Adresse wurde kein Kalender gefunden</translation>
    </message>
    <message>
        <source>changed on the server meanwhile</source>
        <translation>inzwischen auf dem Server geändert</translation>
    </message>
    <message>
        <source>not found on the server</source>
        <translation>auf dem Server nicht gefunden</translation>
    </message>
    <message>
        <source>the server refused it as too large</source>
        <translation>der Server hat es als zu groß abgelehnt</translation>
    </message>
    <message>
        <source>the server answered %1</source>
        <translation>der Server antwortete %1</translation>
    </message>
    <message>
        <source>plain http to %1 is not secure</source>
        <translation>unverschlüsseltes http zu %1 ist nicht sicher</translation>
    </message>
    <message>
        <source>not an http or https address</source>
        <translation>keine http- oder https-Adresse</translation>
    </message>
    <message>
        <source>redirected to another server: %1</source>
        <translation>zu einem anderen Server umgeleitet: %1</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>zu viele Umleitungen</translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large (over %1 MB)</source>
        <translation>die Antwort des Servers ist zu groß (über %1 MB)</translation>
    </message>
    <message>
        <source>server not reachable: no answer within %1 s</source>
        <translation>Server nicht erreichbar: keine Antwort innerhalb von %1 s</translation>
    </message>
    <message>
        <source>certificate not trusted: %1 (SHA-256 fingerprint %2)</source>
        <translation>Zertifikat nicht vertrauenswürdig: %1 (SHA-256-Fingerabdruck %2)</translation>
    </message>
    <message>
        <source>server not reachable: %1</source>
        <translation>Server nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>password refused</source>
        <translation>Passwort abgelehnt</translation>
    </message>
    <message>
        <source>the server&apos;s answer is unreadable: %1</source>
        <translation>die Antwort des Servers ist unlesbar: %1</translation>
    </message>
    <message>
        <source>the sync token is no longer valid</source>
        <translation>das Sync-Token ist nicht mehr gültig</translation>
    </message>
</context>
<context>
    <name>CalendarSync</name>
    <message>
        <source>Calendar sync failed: server not reachable</source>
        <translation>Kalenderabgleich fehlgeschlagen: Server nicht erreichbar</translation>
    </message>
    <message>
        <source>Calendar sync failed: password refused</source>
        <translation>Kalenderabgleich fehlgeschlagen: Passwort abgelehnt</translation>
    </message>
    <message>
        <source>Calendar sync failed: certificate not trusted</source>
        <translation>Kalenderabgleich fehlgeschlagen: Zertifikat nicht vertrauenswürdig</translation>
    </message>
    <message>
        <source>Calendar sync failed: the address is no calendar</source>
        <translation>Kalenderabgleich fehlgeschlagen: die Adresse ist kein Kalender</translation>
    </message>
    <message>
        <source>Calendar sync failed: an event changed meanwhile, retried later</source>
        <translation>Kalenderabgleich fehlgeschlagen: ein Termin wurde inzwischen geändert, später erneut versucht</translation>
    </message>
    <message>
        <source>Calendar sync failed: the calendar is gone</source>
        <translation>Kalenderabgleich fehlgeschlagen: der Kalender ist nicht mehr da</translation>
    </message>
    <message>
        <source>Calendar sync failed: the server&apos;s answer is too large</source>
        <translation>Kalenderabgleich fehlgeschlagen: die Antwort des Servers ist zu groß</translation>
    </message>
    <message>
        <source>Calendar sync failed: plain http not allowed</source>
        <translation>Kalenderabgleich fehlgeschlagen: unverschlüsseltes http nicht erlaubt</translation>
    </message>
    <message>
        <source>Calendar sync failed: the server refused it</source>
        <translation>Kalenderabgleich fehlgeschlagen: der Server hat abgelehnt</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 sent, %2 received, %3 merged, %4 failed</source>
        <translation>%1 gesendet, %2 empfangen, %3 zusammengeführt, %4 fehlgeschlagen</translation>
    </message>
    <message>
        <source>no password in the system keyring</source>
        <translation>kein Passwort im Schlüsselbund des Systems</translation>
    </message>
    <message>
        <source>Calendar sync is not set up: give --calendar and --user, or use File, Calendar Sync.</source>
        <translation>Der Kalenderabgleich ist nicht eingerichtet: --calendar und --user angeben, oder Datei, Kalenderabgleich verwenden.</translation>
    </message>
    <message>
        <source>Sync: server not reachable</source>
        <translation>Abgleich: Server fern</translation>
    </message>
    <message>
        <source>Sync: password refused</source>
        <translation>Abgleich: Passwort falsch</translation>
    </message>
    <message>
        <source>Sync: certificate untrusted</source>
        <translation>Abgleich: Zertifikat fremd</translation>
    </message>
    <message>
        <source>Sync: no calendar there</source>
        <translation>Abgleich: kein Kalender</translation>
    </message>
    <message>
        <source>Sync: retried later</source>
        <translation>Abgleich: folgt später</translation>
    </message>
    <message>
        <source>Sync: calendar gone</source>
        <translation>Abgleich: Kalender fort</translation>
    </message>
    <message>
        <source>Sync: answer too large</source>
        <translation>Abgleich: zu groß</translation>
    </message>
    <message>
        <source>Sync: plain http refused</source>
        <translation>Abgleich: http verboten</translation>
    </message>
    <message>
        <source>Sync: server refused</source>
        <translation>Abgleich: abgelehnt</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A memo cannot hold the control characters 0x03 and 0x00.</source>
        <translation>Eine Notiz kann die Steuerzeichen 0x03 und 0x00 nicht enthalten.</translation>
    </message>
    <message>
        <source>The text is not UTF-8.</source>
        <translation>Der Text ist nicht in UTF-8.</translation>
    </message>
    <message>
        <source>The request was not understood.</source>
        <translation>Die Anfrage wurde nicht verstanden.</translation>
    </message>
    <message>
        <source>Day memos and a break reminder. Without options the window opens.</source>
        <translation>Tagesnotizen und eine Pausenerinnerung. Ohne Optionen öffnet sich das Fenster.</translation>
    </message>
    <message>
        <source>text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>With --add: the slot of that hour instead, as &quot;2026-12-16 10:00&quot;.</source>
        <translation>Mit --add: stattdessen die Stunde dieses Tages, als „2026-12-16 10:00“.</translation>
    </message>
    <message>
        <source>With --add: adds the text on a new line after the slot&apos;s memo.</source>
        <translation>Mit --add: fügt den Text in einer neuen Zeile an die Notiz der Stunde an.</translation>
    </message>
    <message>
        <source>Prints the slots of the day given as 2026-12-16, or of today, with their memos.</source>
        <translation>Gibt die Stunden des als 2026-12-16 angegebenen Tages, oder von heute, mit ihren Notizen aus.</translation>
    </message>
    <message>
        <source>Prints the memos that hold every one of the words, as Find Memos lists them.</source>
        <translation>Gibt die Notizen aus, die jedes der Wörter enthalten, wie „Notizen suchen“ sie auflistet.</translation>
    </message>
    <message>
        <source>--list takes one day.</source>
        <translation>--list nimmt einen Tag.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a day written as 2026-12-16.</source>
        <translation>„%1“ ist kein als 2026-12-16 geschriebener Tag.</translation>
    </message>
    <message>
        <source>--find needs the words to look for.</source>
        <translation>--find braucht die zu suchenden Wörter.</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;; a memo with blanks needs quotes.</source>
        <translation>Unerwartetes Argument „%1“; eine Notiz mit Leerzeichen braucht Anführungszeichen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a slot written as &quot;2026-12-16 10:00&quot;.</source>
        <translation>„%1“ ist keine als „2026-12-16 10:00“ geschriebene Stunde.</translation>
    </message>
    <message>
        <source>The record file cannot hold the slot &quot;%1&quot;: its key &quot;%2&quot; does not read back as that slot.</source>
        <translation>Die Datendatei kann die Stunde „%1“ nicht aufnehmen: Ihr Schlüssel „%2“ wird nicht wieder als diese Stunde gelesen.</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>Zeigt diese Hilfe an.</translation>
    </message>
    <message>
        <source>The request came after its sender stopped waiting; the memo was not saved.</source>
        <translation>Die Anfrage kam, nachdem ihr Absender nicht mehr wartete; die Notiz wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>Respito is already running with %1, but that copy did not answer; the memo was not saved.</source>
        <translation>Respito läuft bereits mit %1, aber diese Kopie hat nicht geantwortet; die Notiz wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>Try &apos;respito --help&apos; for more information.</source>
        <translation>Weitere Informationen mit &apos;respito --help&apos;.</translation>
    </message>
    <message>
        <source>Ignored &quot;%1&quot;: the window takes no words, only options.</source>
        <translation>„%1“ übergangen: Das Fenster nimmt keine Wörter an, nur Optionen.</translation>
    </message>
    <message>
        <source>Respito&apos;s window needs a display, and none was found; the options --add, --list and --find work without one.</source>
        <translation>Das Fenster von Respito braucht eine Anzeige, und es wurde keine gefunden; die Optionen --add, --list und --find kommen ohne aus.</translation>
    </message>
    <message>
        <source>%1 already holds a memo; use --replace or --append</source>
        <translation>%1 enthält schon eine Notiz; --replace oder --append verwenden</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Zeigt die Version an.</translation>
    </message>
    <message>
        <source>Saves &lt;text&gt; as the memo of the present hour&apos;s slot, if that slot holds none or the same text.</source>
        <translation>Speichert &lt;Text&gt; als Notiz der laufenden Stunde, wenn diese keine oder dieselbe Notiz enthält.</translation>
    </message>
    <message>
        <source>YYYY-MM-DD HH:00</source>
        <translation>JJJJ-MM-TT HH:00</translation>
    </message>
    <message>
        <source>With --add: sets the slot&apos;s memo to &lt;text&gt;, whatever it holds; an empty &lt;text&gt; deletes it.</source>
        <translation>Mit --add: setzt die Notiz der Stunde auf &lt;Text&gt;, was immer sie enthält; ein leerer &lt;Text&gt; löscht sie.</translation>
    </message>
    <message>
        <source>YYYY-MM-DD</source>
        <translation>JJJJ-MM-TT</translation>
    </message>
    <message>
        <source>words</source>
        <translation>Wörter</translation>
    </message>
    <message>
        <source>With --list and --find: one JSON object per memo and line, with date, hour and text.</source>
        <translation>Mit --list und --find: ein JSON-Objekt je Notiz und Zeile, mit Datum (date), Stunde (hour) und Text (text).</translation>
    </message>
    <message>
        <source>Usage: respito [options]</source>
        <translation>Aufruf: respito [Optionen]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Exit status: 0 done, 1 failed or nothing found, 2 wrong options.</source>
        <translation>Rückgabewert: 0 erledigt, 1 fehlgeschlagen oder nichts gefunden, 2 falsche Optionen.</translation>
    </message>
    <message>
        <source>Report bugs to: %1</source>
        <translation>Fehler melden an: %1</translation>
    </message>
    <message>
        <source>Respito home page: &lt;%1&gt;</source>
        <translation>Homepage von Respito: &lt;%1&gt;</translation>
    </message>
    <message>
        <source>--at, --replace and --append go with --add.</source>
        <translation>--at, --replace und --append gehören zu --add.</translation>
    </message>
    <message>
        <source>Give one of --replace and --append.</source>
        <translation>Entweder --replace oder --append angeben.</translation>
    </message>
    <message>
        <source>--json goes with --list and --find.</source>
        <translation>--json gehört zu --list und --find.</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Respito is running with %1 and did not quit within %2 seconds.</source>
        <translation>Respito läuft mit %1 und hat sich nicht innerhalb von %2 Sekunden beendet.</translation>
    </message>
    <message>
        <source>Asks the running Respito to save the memo being typed and quit, and waits up to %1 seconds for it.</source>
        <translation>Bittet das laufende Respito, die gerade getippte Notiz zu speichern und sich zu beenden, und wartet bis zu %1 Sekunden darauf.</translation>
    </message>
    <message>
        <source>--quit takes no argument.</source>
        <translation>--quit nimmt kein Argument.</translation>
    </message>
    <message>
        <source>%1 is plain http to another computer: the password and the memos would cross the network unprotected. Give its https address, or allow plain http in File, Calendar Sync.</source>
        <translation>%1 ist unverschlüsseltes http zu einem anderen Computer: Das Passwort und die Notizen gingen ungeschützt durch das Netz. Geben Sie die https-Adresse an, oder erlauben Sie http unter Datei, Kalenderabgleich.</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Passwort für %1: </translation>
    </message>
    <message>
        <source>No password came on standard input; give it on one line of at most %1 bytes.</source>
        <translation>Auf der Standardeingabe kam kein Passwort; geben Sie es in einer Zeile von höchstens %1 Bytes an.</translation>
    </message>
    <message>
        <source>The password is not UTF-8.</source>
        <translation>Das Passwort ist kein UTF-8.</translation>
    </message>
    <message>
        <source>Calendar sync is set up with %1 for %2; the password is in the system keyring.</source>
        <translation>Der Kalenderabgleich ist mit %1 für %2 eingerichtet; das Passwort liegt im Schlüsselbund des Systems.</translation>
    </message>
    <message>
        <source>With --user: sets up the sync with the calendar at &lt;URL&gt;. The password is read from standard input and kept in the system keyring.</source>
        <translation>Mit --user: richtet den Abgleich mit dem Kalender unter &lt;URL&gt; ein. Das Passwort wird von der Standardeingabe gelesen und im Schlüsselbund des Systems gespeichert.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>With --calendar: the user name on its server.</source>
        <translation>Mit --calendar: der Benutzername auf dessen Server.</translation>
    </message>
    <message>
        <source>--calendar and --user go together.</source>
        <translation>--calendar und --user gehören zusammen.</translation>
    </message>
    <message>
        <source>--calendar takes no other argument; the password comes on standard input.</source>
        <translation>--calendar nimmt kein weiteres Argument; das Passwort kommt über die Standardeingabe.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not the http or https address of a calendar.</source>
        <translation>„%1“ ist keine http- oder https-Adresse eines Kalenders.</translation>
    </message>
    <message>
        <source>--user needs the user name.</source>
        <translation>--user braucht den Benutzernamen.</translation>
    </message>
    <message>
        <source>Sync: %1</source>
        <translation>Abgleich: %1</translation>
    </message>
    <message>
        <source>Respito is already running with %1, but that copy did not answer; no sync was done here.</source>
        <translation>Respito läuft bereits mit %1, doch diese Kopie hat nicht geantwortet; hier wurde nichts abgeglichen.</translation>
    </message>
    <message>
        <source>Syncs the memos with the calendar set up, through the running Respito if one runs, and prints what was sent, received and merged.</source>
        <translation>Gleicht die Notizen mit dem eingerichteten Kalender ab, über das laufende Respito, wenn eines läuft, und gibt aus, was gesendet, empfangen und zusammengeführt wurde.</translation>
    </message>
    <message>
        <source>Give one of --add, --list, --find, --quit, --calendar and --sync.</source>
        <translation>Geben Sie genau eine der Optionen --add, --list, --find, --quit, --calendar und --sync an.</translation>
    </message>
    <message>
        <source>--sync takes no argument.</source>
        <translation>--sync nimmt kein Argument.</translation>
    </message>
</context>
<context>
    <name>DateTime</name>
    <message>
        <source>Invalid argument to date encode</source>
        <translation>Ungültiges Argument für die Datumskodierung</translation>
    </message>
    <message>
        <source>Invalid argument to time encode</source>
        <translation>Ungültiges Argument für die Zeitkodierung</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date and time</source>
        <translation>&apos;%1&apos; ist kein gültiges Datum mit Uhrzeit</translation>
    </message>
</context>
<context>
    <name>KeyFormats</name>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
</context>
<context>
    <name>Secrets</name>
    <message>
        <source>The system keyring did not keep the password: %1</source>
        <translation>Der Schlüsselbund des Systems hat das Passwort nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>The system keyring could not be read: %1</source>
        <translation>Der Schlüsselbund des Systems konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The system keyring did not delete the password: %1</source>
        <translation>Der Schlüsselbund des Systems hat das Passwort nicht gelöscht: %1</translation>
    </message>
    <message>
        <source>This build of Respito has no system keyring: the password cannot be kept.</source>
        <translation>Diese Ausgabe von Respito hat keinen Schlüsselbund des Systems: Das Passwort kann nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Cannot open the lock file %1: %2</source>
        <translation>Die Sperrdatei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot lock the lock file %1: %2</source>
        <translation>Die Sperrdatei %1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>Cannot make a folder for the program&apos;s socket that only you can enter.</source>
        <translation>Für den Socket des Programms kann kein Ordner angelegt werden, den nur Sie betreten können.</translation>
    </message>
    <message>
        <source>Cannot open the program&apos;s socket %1, and the file system of %2 has no locks.</source>
        <translation>Der Socket %1 des Programms kann nicht geöffnet werden, und das Dateisystem von %2 kennt keine Sperren.</translation>
    </message>
    <message>
        <source>Respito is already running with %1, but that copy does not answer. Switch to its window, or end it before you start Respito again.</source>
        <translation>Respito läuft bereits mit %1, aber diese Kopie antwortet nicht. Wechseln Sie zu ihrem Fenster, oder beenden Sie sie, bevor Sie Respito erneut starten.</translation>
    </message>
    <message>
        <source>Respito runs, but starting it again will not bring this window to the front.</source>
        <translation>Respito läuft, aber ein erneuter Start holt dieses Fenster nicht in den Vordergrund.</translation>
    </message>
    <message>
        <source>Cannot open the program&apos;s socket %1.</source>
        <translation>Der Socket %1 des Programms kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The record file %1 cannot be used, because %2.</source>
        <translation>Die Datendatei %1 kann nicht verwendet werden, weil %2.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message numerus="yes">
        <source>Memos of the older program were found in
%1

The file holds %n memo(s). Copy them into Respito? The file stays as it is, so the older program still shows them. No starts with an empty calendar and does not ask again.</source>
        <translation>
            <numerusform>Notizen des älteren Programms wurden gefunden in
%1

Die Datei enthält %n Notiz. Sie in Respito übernehmen? Die Datei bleibt, wie sie ist, sodass das ältere Programm sie weiter zeigt. Nein beginnt mit einem leeren Kalender und fragt nicht wieder.</numerusform>
            <numerusform>Notizen des älteren Programms wurden gefunden in
%1

Die Datei enthält %n Notizen. Sie in Respito übernehmen? Die Datei bleibt, wie sie ist, sodass das ältere Programm sie weiter zeigt. Nein beginnt mit einem leeren Kalender und fragt nicht wieder.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Subscriptions</name>
    <message>
        <source>password refused</source>
        <translation>Passwort abgelehnt</translation>
    </message>
    <message>
        <source>not an iCalendar file</source>
        <translation>keine iCalendar-Datei</translation>
    </message>
    <message>
        <source>more than %1 events</source>
        <translation>mehr als %1 Termine</translation>
    </message>
    <message>
        <source>copy not kept: %1</source>
        <translation>Kopie nicht gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>— changed on the server: </source>
        <translation>— auf dem Server geändert: </translation>
    </message>
</context>
<context>
    <name>SyncSettings</name>
    <message>
        <source>The calendar sync&apos;s settings in %1 cannot be read (%2); sync is not set up until they are saved again.</source>
        <translation>Die Einstellungen des Kalenderabgleichs in %1 können nicht gelesen werden (%2); der Abgleich ist erst wieder eingerichtet, wenn sie neu gespeichert werden.</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>die Datei ist zu groß</translation>
    </message>
    <message>
        <source>no settings object</source>
        <translation>kein Einstellungsobjekt</translation>
    </message>
</context>
<context>
    <name>SysUtils</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Über Respito</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>FileVersion = %1</source>
        <translation>Dateiversion = %1</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>No web browser could be started to open %1.</source>
        <translation>Es konnte kein Webbrowser gestartet werden, um %1 zu öffnen.</translation>
    </message>
</context>
<context>
    <name>TBreakForm</name>
    <message>
        <source>Break Time</source>
        <translation>Pausenzeit</translation>
    </message>
    <message>
        <source>It is your break time!</source>
        <translation>Es ist Zeit für eine Pause!</translation>
    </message>
    <message>
        <source>5 Minutes Later</source>
        <translation>5 Minuten später</translation>
    </message>
    <message>
        <source>10 Minutes Later</source>
        <translation>10 Minuten später</translation>
    </message>
</context>
<context>
    <name>TFileStream</name>
    <message>
        <source>Cannot write file %1: %2</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 (the link leads to %2)</source>
        <translation>%1 (die Verknüpfung führt zu %2)</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>another program is writing it</source>
        <translation>ein anderes Programm schreibt sie gerade</translation>
    </message>
    <message>
        <source>another program keeps replacing it</source>
        <translation>ein anderes Programm ersetzt sie immer wieder</translation>
    </message>
</context>
<context>
    <name>TFindForm</name>
    <message>
        <source>Find Memos</source>
        <translation>Notizen suchen</translation>
    </message>
    <message>
        <source>Words to find</source>
        <translation>Zu suchende Wörter</translation>
    </message>
    <message>
        <source>… and %1 more; type more words to narrow the search.</source>
        <translation>… und %1 weitere; geben Sie weitere Wörter ein, um die Suche einzugrenzen.</translation>
    </message>
    <message>
        <source>Memos found</source>
        <translation>Gefundene Notizen</translation>
    </message>
    <message>
        <source>No memos found</source>
        <translation>Keine Notizen gefunden</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>DAY</source>
        <translation>TAG</translation>
    </message>
    <message>
        <source>NIGHT</source>
        <translation>NACHT</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Pause Break</source>
        <translation>&amp;Pausieren</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>&amp;Output Memos</source>
        <translation>Notizen &amp;ausgeben</translation>
    </message>
    <message>
        <source>&amp;Find Memos…</source>
        <translation>Notizen &amp;suchen …</translation>
    </message>
    <message>
        <source>&amp;Add Memo for This Hour…</source>
        <translation>&amp;Notiz für diese Stunde …</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Search for Help On...</source>
        <translation>In der Hilfe s&amp;uchen …</translation>
    </message>
    <message>
        <source>&amp;Website of Respito</source>
        <translation>&amp;Webseite von Respito</translation>
    </message>
    <message>
        <source>&amp;About Respito</source>
        <translation>Ü&amp;ber Respito</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>(Pausing)</source>
        <translation>(Pausiert)</translation>
    </message>
    <message>
        <source>Paused for %1</source>
        <translation>Pausiert für %1</translation>
    </message>
    <message>
        <source>The break log %1 cannot be written</source>
        <translation>Das Pausenprotokoll %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Break log not writable</source>
        <translation>Protokoll nicht schreibbar</translation>
    </message>
    <message>
        <source>Break Statis&amp;tics…</source>
        <translation>Pausenstatis&amp;tik …</translation>
    </message>
    <message>
        <source>Outside working hours</source>
        <translation>Außerhalb der Arbeitszeit</translation>
    </message>
    <message>
        <source>Respito: outside working hours</source>
        <translation>Respito: außerhalb der Arbeitszeit</translation>
    </message>
    <message>
        <source>Break postponed: %1</source>
        <translation>Pause verschoben: %1</translation>
    </message>
    <message>
        <source>Respito: break postponed for %1</source>
        <translation>Respito: Pause verschoben für %1</translation>
    </message>
    <message>
        <source>Break held: full screen</source>
        <translation>Pause wartet: Vollbild</translation>
    </message>
    <message>
        <source>Break held: screen kept on</source>
        <translation>Pause wartet: Bildschirm an</translation>
    </message>
    <message>
        <source>Respito: break held while a window is full screen</source>
        <translation>Respito: Pause wartet, solange ein Fenster im Vollbild ist</translation>
    </message>
    <message>
        <source>Respito: break held while the screen is kept on</source>
        <translation>Respito: Pause wartet, solange der Bildschirm an bleibt</translation>
    </message>
    <message>
        <source>Pause for</source>
        <translation>Pausieren für</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 Minuten</translation>
    </message>
    <message>
        <source>2 Hours</source>
        <translation>2 Stunden</translation>
    </message>
    <message>
        <source>Until Tomorrow</source>
        <translation>Bis morgen</translation>
    </message>
    <message>
        <source>Postpone Break</source>
        <translation>Pause verschieben</translation>
    </message>
    <message>
        <source>5 Minutes Later</source>
        <translation>5 Minuten später</translation>
    </message>
    <message>
        <source>10 Minutes Later</source>
        <translation>10 Minuten später</translation>
    </message>
    <message>
        <source>15 Minutes Later</source>
        <translation>15 Minuten später</translation>
    </message>
    <message>
        <source>To the End of This Hour</source>
        <translation>Bis zum Ende dieser Stunde</translation>
    </message>
    <message>
        <source>Break postponed for less than a minute more</source>
        <translation>Pause noch weniger als eine Minute verschoben</translation>
    </message>
    <message>
        <source>Break postponed for 1 more minute</source>
        <translation>Pause noch 1 Minute verschoben</translation>
    </message>
    <message>
        <source>Break postponed for %1 more minutes</source>
        <translation>Pause noch %1 Minuten verschoben</translation>
    </message>
    <message>
        <source>Next: %1:00 </source>
        <translation>Als Nächstes: %1:00 </translation>
    </message>
    <message>
        <source>Respito: breaks paused for %1</source>
        <translation>Respito: Pausen ausgesetzt für %1</translation>
    </message>
    <message>
        <source>Breaks paused for less than a minute more</source>
        <translation>Pausen noch weniger als eine Minute ausgesetzt</translation>
    </message>
    <message>
        <source>Breaks paused for 1 more minute</source>
        <translation>Pausen noch 1 Minute ausgesetzt</translation>
    </message>
    <message>
        <source>Breaks paused for %1 more minutes</source>
        <translation>Pausen noch %1 Minuten ausgesetzt</translation>
    </message>
    <message>
        <source>Respito: breaks paused</source>
        <translation>Respito: Pausen ausgesetzt</translation>
    </message>
    <message>
        <source>Respito: next break in %1</source>
        <translation>Respito: nächste Pause in %1</translation>
    </message>
    <message>
        <source>Breaks paused</source>
        <translation>Pausen ausgesetzt</translation>
    </message>
    <message>
        <source>Next break in less than a minute</source>
        <translation>Nächste Pause in weniger als einer Minute</translation>
    </message>
    <message>
        <source>Next break in 1 minute</source>
        <translation>Nächste Pause in 1 Minute</translation>
    </message>
    <message>
        <source>Next break in %1 minutes</source>
        <translation>Nächste Pause in %1 Minuten</translation>
    </message>
    <message>
        <source>Do you really want to close the application</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Close Application</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>Night view</source>
        <translation>Nachtansicht</translation>
    </message>
    <message>
        <source>Day view</source>
        <translation>Tagesansicht</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Memos of the day</source>
        <translation>Notizen des Tages</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Voriger Monat</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Days of the month</source>
        <translation>Tage des Monats</translation>
    </message>
    <message>
        <source>Nothing undone: another program has changed that memo since</source>
        <translation>Nichts rückgängig gemacht: Ein anderes Programm hat diese Notiz inzwischen geändert</translation>
    </message>
    <message>
        <source>Not undone: changed since</source>
        <translation>Nicht rückgängig: geändert</translation>
    </message>
    <message>
        <source>Ctrl+Z brings back your text</source>
        <translation>Strg+Z holt Ihren Text zurück</translation>
    </message>
    <message>
        <source>The memo of %1 %2 that another program wrote is kept; Ctrl+Z brings back what you typed.</source>
        <translation>Die Notiz von %1 %2, die ein anderes Programm geschrieben hat, bleibt; Strg+Z holt zurück, was Sie getippt haben.</translation>
    </message>
    <message>
        <source>The memo of %1 could not be saved: %2. Quit anyway?</source>
        <translation>Die Notiz von %1 konnte nicht gespeichert werden: %2. Trotzdem beenden?</translation>
    </message>
    <message>
        <source>The memo of %1 %2 could not be saved when Respito last ended. Put it back into its slot?

%3</source>
        <translation>Die Notiz von %1 %2 konnte beim letzten Beenden von Respito nicht gespeichert werden. Soll sie wieder in ihre Stunde eingetragen werden?

%3</translation>
    </message>
    <message>
        <source>Respito: no breaks, the interval is 0</source>
        <translation>Respito: keine Pausen, das Intervall ist 0</translation>
    </message>
    <message>
        <source>No breaks, the interval is 0</source>
        <translation>Keine Pausen, das Intervall ist 0</translation>
    </message>
    <message>
        <source>The pause ends with the program</source>
        <translation>Die Pause endet mit dem Programm</translation>
    </message>
    <message>
        <source>The pause ends with the program: %1</source>
        <translation>Die Pause endet mit dem Programm: %1</translation>
    </message>
    <message>
        <source>Paused until %1</source>
        <translation>Pausiert bis %1</translation>
    </message>
    <message>
        <source>The memo being typed could be neither saved nor kept for the next start.</source>
        <translation>Die gerade getippte Notiz konnte weder gespeichert noch für den nächsten Start aufbewahrt werden.</translation>
    </message>
    <message>
        <source>&amp;Calendar Sync…</source>
        <translation>&amp;Kalenderabgleich …</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Ganztägig</translation>
    </message>
    <message>
        <source>Also today:</source>
        <translation>Außerdem heute:</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>THelpForm</name>
    <message>
        <source>Respito Help</source>
        <translation>Respito-Hilfe</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Hilfe durchsuchen</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>qrc:/manual/index.html</source>
        <comment>the manual in this language</comment>
        <translation>qrc:/manual/index_de.html</translation>
    </message>
</context>
<context>
    <name>TMemoForm</name>
    <message>
        <source>Memo</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>&amp;Save and Exit</source>
        <translation>&amp;Speichern und schließen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>S&amp;ave</source>
        <translation>S&amp;ichern</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Another program has changed the memo of %1 meanwhile.
Replace it with yours?</source>
        <translation>Ein anderes Programm hat die Notiz von %1 inzwischen geändert.
Soll Ihr Text sie ersetzen?</translation>
    </message>
</context>
<context>
    <name>TOutputForm</name>
    <message>
        <source>Output Options</source>
        <translation>Ausgabeoptionen</translation>
    </message>
    <message>
        <source>File Type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>Including time</source>
        <translation>Mit Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Cannot write %1: it is not a regular file.</source>
        <translation>%1 kann nicht geschrieben werden: Es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Cannot write %1: it is Respito&apos;s own record file, which holds the memos. Please choose another file.</source>
        <translation>%1 kann nicht geschrieben werden: Es ist die Datendatei von Respito, die die Notizen enthält. Bitte wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>Cannot write %1: it is Respito&apos;s own settings file. Please choose another file.</source>
        <translation>%1 kann nicht geschrieben werden: Es ist die Einstellungsdatei von Respito. Bitte wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>Cannot write %1: it is Respito&apos;s own lock file. Please choose another file.</source>
        <translation>%1 kann nicht geschrieben werden: Es ist die Sperrdatei von Respito. Bitte wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>Please browse a file</source>
        <translation>Bitte wählen Sie eine Datei</translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <source>Excel File (*.csv)</source>
        <translation>Excel-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Calendar File (*.ics)</source>
        <translation>Kalenderdatei (*.ics)</translation>
    </message>
    <message>
        <source>The From date %1 lies after the To date %2.</source>
        <translation>Das Von-Datum %1 liegt nach dem Bis-Datum %2.</translation>
    </message>
    <message>
        <source>Please give the name of the file to write the memos to.</source>
        <translation>Bitte geben Sie den Namen der Datei an, in die die Notizen geschrieben werden sollen.</translation>
    </message>
    <message>
        <source>There are no memos from %1 to %2.</source>
        <translation>Vom %1 bis zum %2 gibt es keine Notizen.</translation>
    </message>
    <message>
        <source>The file %1 exists already.
Do you want to replace it?</source>
        <translation>Die Datei %1 ist bereits vorhanden.
Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>1 memo was written to %1.</source>
        <translation>1 Notiz wurde in %1 geschrieben.</translation>
    </message>
    <message>
        <source>%1 memos were written to %2.</source>
        <translation>%1 Notizen wurden in %2 geschrieben.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it cannot be made</source>
        <translation>sie lässt sich nicht anlegen</translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Die Daten für &apos;%1&apos; konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Die Daten für &apos;%1&apos; konnten nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot start %1 at login: its path is not valid UTF-8 text, which a desktop entry must be.</source>
        <translation>%1 kann nicht bei der Anmeldung gestartet werden: Sein Pfad ist kein gültiger UTF-8-Text, wie ihn ein Desktop-Eintrag verlangt.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Another program is writing the settings file %1; it is left as it is.</source>
        <translation>Ein anderes Programm schreibt gerade die Einstellungsdatei %1; sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>The settings file %1 holds %2 bytes, more than can be read; it is left as it is.</source>
        <translation>Die Einstellungsdatei %1 enthält %2 Bytes, mehr als gelesen werden kann; sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>You cannot write to the settings file %1.</source>
        <translation>Sie dürfen die Einstellungsdatei %1 nicht schreiben.</translation>
    </message>
    <message>
        <source>The registry key %1 cannot be opened: %2.</source>
        <translation>Der Registrierungsschlüssel %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be used, because %2.</source>
        <translation>Die Einstellungsdatei %1 kann nicht verwendet werden, weil %2.</translation>
    </message>
</context>
<context>
    <name>TSettingForm</name>
    <message>
        <source>AutoRun</source>
        <translation>Autostart</translation>
    </message>
    <message>
        <source>Set autorun</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Break Intervel</source>
        <translation>Pausenintervall</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message numerus="yes">
        <source>Minute(s)</source>
        <translation>
            <numerusform>Minute</numerusform>
            <numerusform>Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Reset after idle</source>
        <translation>Neu beginnen nach Untätigkeit</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Minutes without keyboard or mouse input, or of a suspend or locked screen, that count as a break</source>
        <translation>Minuten ohne Tastatur- oder Mauseingabe, im Bereitschaftsmodus oder bei gesperrtem Bildschirm, die als Pause zählen</translation>
    </message>
    <message>
        <source>&amp;Save &amp;&amp; Exit</source>
        <translation>&amp;Speichern &amp;&amp; schließen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Please set the interval of break correctly</source>
        <translation>Bitte stellen Sie das Pausenintervall richtig ein</translation>
    </message>
    <message>
        <source>%1 later will have a break</source>
        <translation>In %1 ist Pause</translation>
    </message>
    <message>
        <source>Working hours</source>
        <translation>Arbeitszeit</translation>
    </message>
    <message>
        <source>Remind only in working hours</source>
        <translation>Nur während der Arbeitszeit erinnern</translation>
    </message>
    <message>
        <source>Hold breaks while a window is full screen or a meeting keeps the screen on</source>
        <translation>Pausen zurückhalten, solange ein Fenster im Vollbild ist oder eine Besprechung den Bildschirm anlässt</translation>
    </message>
    <message>
        <source>Start of working hours</source>
        <translation>Beginn der Arbeitszeit</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>End of working hours</source>
        <translation>Ende der Arbeitszeit</translation>
    </message>
    <message>
        <source>Please choose at least one working day</source>
        <translation>Bitte wählen Sie mindestens einen Arbeitstag</translation>
    </message>
    <message>
        <source>Show each hour&apos;s memo when the hour begins</source>
        <translation>Die Notiz jeder Stunde zeigen, wenn die Stunde beginnt</translation>
    </message>
    <message>
        <source>This system offers no start at login.</source>
        <translation>Dieses System bietet keinen Start bei der Anmeldung.</translation>
    </message>
</context>
<context>
    <name>TStatsForm</name>
    <message>
        <source>Break Statistics</source>
        <translation>Pausenstatistik</translation>
    </message>
    <message>
        <source>&amp;Previous Week</source>
        <translation>&amp;Vorige Woche</translation>
    </message>
    <message>
        <source>&amp;Next Week</source>
        <translation>&amp;Nächste Woche</translation>
    </message>
    <message>
        <source>Bar chart of the week</source>
        <translation>Balkendiagramm der Woche</translation>
    </message>
    <message>
        <source>Figures of the week</source>
        <translation>Zahlen der Woche</translation>
    </message>
    <message>
        <source>Show as &amp;Table</source>
        <translation>Als &amp;Tabelle zeigen</translation>
    </message>
    <message>
        <source>&amp;Save as CSV…</source>
        <translation>Als CSV &amp;speichern …</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Week of %1</source>
        <translation>Woche vom %1</translation>
    </message>
    <message>
        <source>Show as &amp;Chart</source>
        <translation>Als &amp;Diagramm zeigen</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it cannot be made</source>
        <translation>sie lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>Save as CSV</source>
        <translation>Als CSV speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
</context>
<context>
    <name>TSyncForm</name>
    <message>
        <source>Calendar Sync</source>
        <translation>Kalenderabgleich</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>&amp;Serveradresse:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>&amp;Calendar:</source>
        <translation>&amp;Kalender:</translation>
    </message>
    <message>
        <source>&amp;Find calendars</source>
        <translation>Kalender &amp;finden</translation>
    </message>
    <message>
        <source>Last sync:</source>
        <translation>Letzter Abgleich:</translation>
    </message>
    <message>
        <source>Sync &amp;now</source>
        <translation>Jetzt &amp;abgleichen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>kept in the system keyring; type to replace it</source>
        <translation>im Schlüsselbund des Systems gespeichert; zum Ersetzen eingeben</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Noch nie</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Please give the server&apos;s address, such as https://cloud.example.org/.</source>
        <translation>Bitte geben Sie die Adresse des Servers an, etwa https://cloud.example.org/.</translation>
    </message>
    <message>
        <source>Please give the user name.</source>
        <translation>Bitte geben Sie den Benutzernamen an.</translation>
    </message>
    <message>
        <source>%1 is plain http: the password and the memos would cross the network unprotected, readable by anyone on the way. Use it all the same?</source>
        <translation>%1 ist unverschlüsseltes http: Das Passwort und die Notizen gingen ungeschützt durch das Netz, lesbar für jeden auf dem Weg. Trotzdem verwenden?</translation>
    </message>
    <message>
        <source>Please give the password. It is kept in the system keyring, not in a file.</source>
        <translation>Bitte geben Sie das Passwort an. Es wird im Schlüsselbund des Systems gespeichert, nicht in einer Datei.</translation>
    </message>
    <message>
        <source>The settings were not saved: %1</source>
        <translation>Die Einstellungen wurden nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Give the server&apos;s address and the user name first.</source>
        <translation>Geben Sie zuerst die Adresse des Servers und den Benutzernamen an.</translation>
    </message>
    <message>
        <source>Finding the calendars of a server is not available yet: give the calendar&apos;s own address as the server address.</source>
        <translation>Das Suchen der Kalender eines Servers ist noch nicht verfügbar: Geben Sie die Adresse des Kalenders selbst als Serveradresse an.</translation>
    </message>
    <message>
        <source>No calendars were found at this address.</source>
        <translation>Unter dieser Adresse wurden keine Kalender gefunden.</translation>
    </message>
    <message>
        <source>Calendars found: %1.</source>
        <translation>Gefundene Kalender: %1.</translation>
    </message>
    <message>
        <source>Sync is not available yet in this version.</source>
        <translation>Der Abgleich ist in dieser Version noch nicht verfügbar.</translation>
    </message>
    <message>
        <source>Please save the calendar&apos;s settings first.</source>
        <translation>Bitte speichern Sie zuerst die Einstellungen des Kalenders.</translation>
    </message>
    <message>
        <source>Su&amp;bscribed:</source>
        <translation>Ab&amp;onniert:</translation>
    </message>
    <message>
        <source>Calendars (.ics) shown beside the memos, read-only:</source>
        <translation>Kalender (.ics), neben den Notizen angezeigt, nur zum Lesen:</translation>
    </message>
    <message>
        <source>Subscribed calendars</source>
        <translation>Abonnierte Kalender</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Please give the calendar&apos;s address, such as webcal://example.org/holidays.ics.</source>
        <translation>Bitte geben Sie die Adresse des Kalenders an, etwa webcal://example.org/feiertage.ics.</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted by this computer. Its SHA-256 fingerprint is:

%2

Trust it only when it is the one the server&apos;s administrator gave you. Trust this certificate for %1 from now on?</source>
        <translation>Das Zertifikat von %1 ist für diesen Computer nicht vertrauenswürdig. Sein SHA-256-Fingerabdruck ist:

%2

Vertrauen Sie ihm nur, wenn es das ist, das Ihnen die Verwaltung des Servers genannt hat. Diesem Zertifikat für %1 künftig vertrauen?</translation>
    </message>
    <message>
        <source>Syncing…</source>
        <translation>Wird abgeglichen…</translation>
    </message>
</context>
<context>
    <name>TWeekChart</name>
    <message numerus="yes">
        <source>%n break(s)</source>
        <translation>
            <numerusform>%n Pause</numerusform>
            <numerusform>%n Pausen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n postponed</source>
        <translation>
            <numerusform>%n verschoben</numerusform>
            <numerusform>%n verschoben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>longest stretch %n minute(s)</source>
        <translation>
            <numerusform>längste Zeit ohne Pause %n Minute</numerusform>
            <numerusform>längste Zeit ohne Pause %n Minuten</numerusform>
        </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FileHolders</name>
    <message>
        <source>process %1</source>
        <translation>Prozess %1</translation>
    </message>
</context>
<context>
    <name>FileManagerIntegration</name>
    <message>
        <source>Cannot create folder: %1</source>
        <translation>Ordner kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>Cannot write file: %1
%2</source>
        <translation>Datei kann nicht geschrieben werden: %1
%2</translation>
    </message>
    <message>
        <source>Open in Lyrano</source>
        <translation>In Lyrano öffnen</translation>
    </message>
    <message>
        <source>Open folder with music files in Lyrano</source>
        <translation>Ordner mit Musikdateien in Lyrano öffnen</translation>
    </message>
    <message>
        <source>Cannot delete file: %1</source>
        <translation>Datei kann nicht gelöscht werden: %1</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
</context>
<context>
    <name>FolderCover</name>
    <message>
        <source>The picture cannot be read.</source>
        <translation>Das Bild kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The picture was copied, but &quot;%1&quot; could not be deleted.</source>
        <translation>Das Bild wurde kopiert, aber &quot;%1&quot; konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>File: %1 already exists.</source>
        <translation>Datei: %1 gibt es bereits.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be deleted.</source>
        <translation>&quot;%1&quot; konnte nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>MaskLanguage</name>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Artist (%&amp;1)</source>
        <translation>Interpret (%&amp;1)</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Title (%&amp;2)</source>
        <translation>Titel (%&amp;2)</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Album (%&amp;3)</source>
        <translation>Album (%&amp;3)</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Year (%&amp;4)</source>
        <translation>Jahr (%&amp;4)</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Genre (%&amp;5)</source>
        <translation>Genre (%&amp;5)</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Track # (%&amp;6)</source>
        <translation>Titel-Nr. (%&amp;6)</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>File name (%&amp;7)</source>
        <translation>Dateiname (%&amp;7)</translation>
    </message>
    <message>
        <source>File #</source>
        <translation>Datei-Nr.</translation>
    </message>
    <message>
        <source>File number (%&amp;8)</source>
        <translation>Dateinummer (%&amp;8)</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Comment (%&amp;9)</source>
        <translation>Kommentar (%&amp;9)</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Bitrate (%&amp;0)</source>
        <translation>Bitrate (%&amp;0)</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Play time (%&amp;t)</source>
        <translation>Spieldauer (%&amp;t)</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>BPM (%&amp;b)</source>
        <translation>BPM (%&amp;b)</translation>
    </message>
    <message>
        <source>Disc #</source>
        <translation>CD-Nr.</translation>
    </message>
    <message>
        <source>Disc # (%#)</source>
        <translation>CD-Nr. (%#)</translation>
    </message>
    <message>
        <source>Album Artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>A. Artist (%aa)</source>
        <translation>Albuminterpret (%aa)</translation>
    </message>
    <message>
        <source>Conductor</source>
        <translation>Dirigent</translation>
    </message>
    <message>
        <source>Conductor (%co)</source>
        <translation>Dirigent (%co)</translation>
    </message>
    <message>
        <source>Composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <source>Composer (%cp)</source>
        <translation>Komponist (%cp)</translation>
    </message>
    <message>
        <source>Release Time</source>
        <translation>Veröffentlichung</translation>
    </message>
    <message>
        <source>Release Time (%rt)</source>
        <translation>Veröffentlichung (%rt)</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>Mood (%md)</source>
        <translation>Stimmung (%md)</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Label (%lb)</source>
        <translation>Label (%lb)</translation>
    </message>
    <message>
        <source>Remixed by</source>
        <translation>Remix von</translation>
    </message>
    <message>
        <source>Remixed by (%rb)</source>
        <translation>Remix von (%rb)</translation>
    </message>
    <message>
        <source>Random Number</source>
        <translation>Zufallszahl</translation>
    </message>
    <message>
        <source>Random Number (%rnd)</source>
        <translation>Zufallszahl (%rnd)</translation>
    </message>
    <message>
        <source>Initial Key</source>
        <translation>Tonart</translation>
    </message>
    <message>
        <source>Initial Key (%key)</source>
        <translation>Tonart (%key)</translation>
    </message>
    <message>
        <source>Show Title</source>
        <translation>Sendung</translation>
    </message>
    <message>
        <source>Show Title (%swt)</source>
        <translation>Sendung (%swt)</translation>
    </message>
    <message>
        <source>Episode ID</source>
        <translation>Folgen-ID</translation>
    </message>
    <message>
        <source>Episode ID (%eid)</source>
        <translation>Folgen-ID (%eid)</translation>
    </message>
    <message>
        <source>Season Number</source>
        <translation>Staffel-Nr.</translation>
    </message>
    <message>
        <source>Season Number (%snr)</source>
        <translation>Staffel-Nr. (%snr)</translation>
    </message>
    <message>
        <source>Episode Number</source>
        <translation>Folgen-Nr.</translation>
    </message>
    <message>
        <source>Episode Number (%enr)</source>
        <translation>Folgen-Nr. (%enr)</translation>
    </message>
    <message>
        <source>File Ext.</source>
        <translation>Dateiendung</translation>
    </message>
    <message>
        <source>File Extension (%ext)</source>
        <translation>Dateiendung (%ext)</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Sample Rate (%khz)</source>
        <translation>Abtastrate (%khz)</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <translation>Bittiefe</translation>
    </message>
    <message>
        <source>Bit Depth (%dbit)</source>
        <translation>Bittiefe (%dbit)</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Encoder</translation>
    </message>
    <message>
        <source>Encoder (%enc)</source>
        <translation>Encoder (%enc)</translation>
    </message>
    <message>
        <source>Error in file or file does not contain tag or it new name don&apos;t contain any text.</source>
        <translation>Fehler in der Datei, oder die Datei hat keinen Tag, oder ihr neuer Name enthält keinen Text.</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tag editor for music files</source>
        <translation>Tag-Editor für Musikdateien</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
</context>
<context>
    <name>QThread</name>
    <message>
        <source>Cannot resolve host, error %1</source>
        <translation>Host kann nicht aufgelöst werden, Fehler %1</translation>
    </message>
    <message>
        <source>%1 bytes loaded.</source>
        <translation>%1 Bytes geladen.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; could not be read completely (%2). Settings that could not be read have their default values.</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; konnte nicht vollständig gelesen werden (%2). Einstellungen, die nicht gelesen werden konnten, haben ihre Standardwerte.</translation>
    </message>
    <message>
        <source>access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>its content is damaged</source>
        <translation>ihr Inhalt ist beschädigt</translation>
    </message>
</context>
<context>
    <name>TAdvancedPage</name>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>Amazon AWS</source>
        <translation>Amazon AWS</translation>
    </message>
    <message>
        <source>Use my own Amazon AWS Keys</source>
        <translation>Eigene Amazon-AWS-Schlüssel verwenden</translation>
    </message>
    <message>
        <source>Associate Tag:</source>
        <translation>Amazon-Partner-Tag:</translation>
    </message>
    <message>
        <source>AWS Access Key Id:</source>
        <translation>AWS-Zugriffsschlüssel-ID:</translation>
    </message>
    <message>
        <source>AWS Secret Access Key:</source>
        <translation>Geheimer AWS-Zugriffsschlüssel:</translation>
    </message>
</context>
<context>
    <name>TCoverCommands</name>
    <message>
        <source>Set This Image as a Folder Cover Art</source>
        <translation>Dieses Bild als Ordner-Cover verwenden</translation>
    </message>
    <message>
        <source>Delete Folder Cover Art</source>
        <translation>Ordner-Cover löschen</translation>
    </message>
    <message>
        <source>Set Tag Image as a Folder Cover Art</source>
        <translation>Bild aus dem Tag als Ordner-Cover verwenden</translation>
    </message>
    <message>
        <source>Search for Cover Art on the Web</source>
        <translation>Cover im Web suchen</translation>
    </message>
    <message>
        <source>Add Folder Cover Art to Files Tag</source>
        <translation>Ordner-Cover in die Tags der Dateien übernehmen</translation>
    </message>
    <message>
        <source>Extract Folder Cover Art from Files Tag</source>
        <translation>Ordner-Cover aus den Tags der Dateien speichern</translation>
    </message>
    <message>
        <source>Delete Folder Cover Art from All Selected Folders</source>
        <translation>Ordner-Cover aus allen ausgewählten Ordnern löschen</translation>
    </message>
    <message>
        <source>Resize Files Cover Art</source>
        <translation>Cover der Dateien verkleinern</translation>
    </message>
    <message>
        <source>Resize Folders Cover Art</source>
        <translation>Cover der Ordner verkleinern</translation>
    </message>
    <message>
        <source>Lyrano Updates RSS Feed</source>
        <translation>RSS-Feed der Lyrano-Updates</translation>
    </message>
    <message>
        <source>File: %1 already exists. Overwrite it?</source>
        <translation>Datei: %1 gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;: %2</source>
        <translation>Datei &quot;%1&quot; kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>The cover art search address is not a web address:
%1</source>
        <translation>Die Adresse der Cover-Suche ist keine Webadresse:
%1</translation>
    </message>
    <message>
        <source>This function will add &quot;folder.jpg&quot; file from music file folder into music file tag.<byte value="xd"/>
If music file tag already contain cover art, it will not be overwritten.</source>
        <translation>Diese Funktion übernimmt die Datei &quot;folder.jpg&quot; aus dem Ordner der Musikdatei in deren Tag.<byte value="xd"/>
Enthält der Tag der Musikdatei bereits ein Cover, wird es nicht überschrieben.</translation>
    </message>
    <message>
        <source>Overwrite existing cover art</source>
        <translation>Vorhandenes Cover überschreiben</translation>
    </message>
    <message>
        <source>Cover art was added to %1 files from %2 processed files!</source>
        <translation>Cover wurde zu %1 von %2 bearbeiteten Dateien hinzugefügt!</translation>
    </message>
    <message>
        <source>This will extract cover art from files tag to &quot;folder.jpg&quot; file into music file folder.<byte value="xd"/>
If the music file folder already contain &quot;folder.jpg&quot;, it will not be overwritten.</source>
        <translation>Das Cover aus dem Tag der Dateien wird als &quot;folder.jpg&quot; in den Ordner der Musikdatei gespeichert.<byte value="xd"/>
Gibt es im Ordner der Musikdatei bereits eine &quot;folder.jpg&quot;, wird sie nicht überschrieben.</translation>
    </message>
    <message>
        <source>Overwrite existing folder.jpg</source>
        <translation>Vorhandene folder.jpg überschreiben</translation>
    </message>
    <message>
        <source>Cannot create file: %1</source>
        <translation>Datei kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>Saved %1 &quot;folder.jpg&quot; files</source>
        <translation>%1 &quot;folder.jpg&quot;-Dateien gespeichert</translation>
    </message>
    <message>
        <source>This will delete folder cover art (folder.jpg) from all selected folder and files (folders where selected files located).</source>
        <translation>Das Ordner-Cover (folder.jpg) wird aus allen ausgewählten Ordnern und den Ordnern der ausgewählten Dateien gelöscht.</translation>
    </message>
    <message>
        <source>Deleted %1 &quot;folder.jpg&quot; files</source>
        <translation>%1 &quot;folder.jpg&quot;-Dateien gelöscht</translation>
    </message>
    <message>
        <source>This will open your Internet browser with cover art search results. Search for correct cover and drag and drop it into program window.<byte value="xd"/>
<byte value="xd"/>
Note that direct drag and drop from browser to Lyrano may not work, you can drop your cover art to the desktop or a folder and then drop created file to Lyrano.</source>
        <translation>Ihr Internetbrowser öffnet sich mit den Ergebnissen der Cover-Suche. Suchen Sie das richtige Cover und ziehen Sie es in das Programmfenster.<byte value="xd"/>
<byte value="xd"/>
Beachten Sie, dass das direkte Ziehen vom Browser in Lyrano nicht immer funktioniert; Sie können das Cover dann auf den Schreibtisch oder in einen Ordner ziehen und die dabei angelegte Datei in Lyrano ziehen.</translation>
    </message>
</context>
<context>
    <name>TDiscogsSignInUi</name>
    <message>
        <source>Discogs Autorization</source>
        <translation>Anmeldung bei Discogs</translation>
    </message>
    <message>
        <source>Enter autorization code</source>
        <translation>Anmeldecode eingeben</translation>
    </message>
</context>
<context>
    <name>TExportCommands</name>
    <message>
        <source>Find...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Export/Import Tags</source>
        <translation>Tags exportieren/importieren</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
</context>
<context>
    <name>TFileCommands</name>
    <message>
        <source>Copy to Folder...</source>
        <translation>In Ordner kopieren...</translation>
    </message>
    <message>
        <source>Move to Folder...</source>
        <translation>In Ordner verschieben...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Move File Up</source>
        <translation>Datei nach oben</translation>
    </message>
    <message>
        <source>Move File Down</source>
        <translation>Datei nach unten</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Change Files Extension from .mp4 to .m4a</source>
        <translation>Dateiendung von .mp4 in .m4a ändern</translation>
    </message>
    <message>
        <source>Change Files Extension from .mp4/.m4a/.m4p to .m4b</source>
        <translation>Dateiendung von .mp4/.m4a/.m4p in .m4b ändern</translation>
    </message>
    <message>
        <source>Select a folder:</source>
        <translation>Ordner wählen:</translation>
    </message>
    <message>
        <source>No file manager answered the request to show the properties of %1.</source>
        <translation>Kein Dateimanager hat auf die Bitte geantwortet, die Eigenschaften von %1 zu zeigen.</translation>
    </message>
    <message>
        <source>The system's reason: %1</source>
        <translation>Begründung des Systems: %1</translation>
    </message>
</context>
<context>
    <name>TFileListColumnsPage</name>
    <message>
        <source>Check columns that you would like visible in program file list.</source>
        <translation>Markieren Sie die Spalten, die die Dateiliste zeigen soll.</translation>
    </message>
</context>
<context>
    <name>TFileListPage</name>
    <message>
        <source>Files selection</source>
        <translation>Dateiauswahl</translation>
    </message>
    <message>
        <source>Autoselect files when its folder selected</source>
        <translation>Dateien auswählen, wenn ihr Ordner gewählt wird</translation>
    </message>
    <message>
        <source>Use check boxes to select files</source>
        <translation>Dateien mit Kontrollkästchen auswählen</translation>
    </message>
    <message>
        <source>After open new folder</source>
        <translation>Nach dem Öffnen eines Ordners</translation>
    </message>
    <message>
        <source>Autoexpand all folders (work only if &quot;Search subfolders&quot; enabled)</source>
        <translation>Alle Ordner automatisch aufklappen (nur wenn &quot;Unterordner durchsuchen&quot; eingeschaltet ist)</translation>
    </message>
    <message>
        <source>Files selection:</source>
        <translation>Dateiauswahl:</translation>
    </message>
    <message>
        <source>Select files in the root folder only</source>
        <translation>Nur Dateien im obersten Ordner auswählen</translation>
    </message>
    <message>
        <source>Select all files</source>
        <translation>Alle Dateien auswählen</translation>
    </message>
    <message>
        <source>Select none files</source>
        <translation>Keine Dateien auswählen</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Use colors</source>
        <translation>Farben verwenden</translation>
    </message>
    <message>
        <source>File color</source>
        <translation>Farbe der Dateien</translation>
    </message>
    <message>
        <source>Folder color</source>
        <translation>Farbe der Ordner</translation>
    </message>
    <message>
        <source>File without tag color</source>
        <translation>Farbe der Dateien ohne Tag</translation>
    </message>
    <message>
        <source>Show lines</source>
        <translation>Linien anzeigen</translation>
    </message>
    <message>
        <source>Color files with low bitrate</source>
        <translation>Dateien mit niedriger Bitrate färben</translation>
    </message>
    <message>
        <source>Low bitrate: </source>
        <translation>Niedrige Bitrate: </translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>Show ID3v1 tag is not present indicator</source>
        <translation>Anzeigen, wenn kein ID3v1-Tag vorhanden ist</translation>
    </message>
    <message>
        <source>Hide files extension</source>
        <translation>Dateiendungen ausblenden</translation>
    </message>
</context>
<context>
    <name>TFileNameToTagPanel</name>
    <message>
        <source>&amp;Write Tags </source>
        <translation>Tags &amp;schreiben </translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Tags schreiben</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>&amp;Mask Editor</source>
        <translation>&amp;Maskeneditor</translation>
    </message>
    <message>
        <source>Replace underscores with spaces</source>
        <translation>Unterstriche durch Leerzeichen ersetzen</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>File name mask:</source>
        <translation>Dateinamensmaske:</translation>
    </message>
    <message>
        <source>File name preview:</source>
        <translation>Vorschau des Dateinamens:</translation>
    </message>
    <message>
        <source>File name variables:</source>
        <translation>Variablen des Dateinamens:</translation>
    </message>
    <message>
        <source>%1 - Artist
%2 - Title
%3 - Album
%4 - Year</source>
        <translation>%1 - Interpret
%2 - Titel
%3 - Album
%4 - Jahr</translation>
    </message>
    <message>
        <source>%5 - Genre
%6 - Track #
%9 - Comment
%b - BPM</source>
        <translation>%5 - Genre
%6 - Titel-Nr.
%9 - Kommentar
%b - BPM</translation>
    </message>
    <message>
        <source>%# - Disc #
%aa - Album Artist
%co - Conductor
%cp - Composer</source>
        <translation>%# - CD-Nr.
%aa - Albuminterpret
%co - Dirigent
%cp - Komponist</translation>
    </message>
    <message>
        <source>If you want skip some part of the file name, you may use this 
variable: %d. File extension will be removed automatically. 
Example: %6 %1 - %2</source>
        <translation>Um einen Teil des Dateinamens zu überspringen, verwenden Sie die 
Variable %d. Die Dateiendung wird automatisch entfernt. 
Beispiel: %6 %1 - %2</translation>
    </message>
</context>
<context>
    <name>TFolderCoverPanel</name>
    <message>
        <source>Drag and drop cover art here</source>
        <translation>Cover hierher ziehen</translation>
    </message>
</context>
<context>
    <name>TFolderNavigator</name>
    <message>
        <source>Select a folder:</source>
        <translation>Ordner wählen:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Neuen Ordner anlegen</translation>
    </message>
    <message>
        <source>Create New Subfolder</source>
        <translation>Neuen Unterordner anlegen</translation>
    </message>
    <message>
        <source>Open This Folder</source>
        <translation>Diesen Ordner öffnen</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Bearbeiten...</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Can&apos;t rename file or folder %1. Error message: %2</source>
        <translation>Datei oder Ordner %1 kann nicht umbenannt werden. Fehlermeldung: %2</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source> can not be found. Please check the spelling and try again.</source>
        <translation> wurde nicht gefunden. Bitte prüfen Sie die Schreibweise und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Folder &quot;%1&quot; not found</source>
        <translation>Ordner &quot;%1&quot; nicht gefunden</translation>
    </message>
    <message>
        <source>Folder address</source>
        <translation>Ordneradresse</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Sprache: %1</translation>
    </message>
    <message>
        <source>Translator:</source>
        <translation>Übersetzung:</translation>
    </message>
    <message>
        <source>Download the latest version at:</source>
        <translation>Die neueste Version gibt es unter:</translation>
    </message>
    <message>
        <source>Contact e-mail:</source>
        <translation>Kontakt-E-Mail:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Acknowledgments</source>
        <translation>&amp;Danksagungen</translation>
    </message>
    <message>
        <source>Copyright © 2004-2026 %1. All rights reserved.</source>
        <translation>Copyright © 2004-2026 %1. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Warning: this computer program is protected by copyright law
and international treaties. Unauthorized reproduction or
distribution of this program, or any portion of it, may result
in severe civil and criminal penalties, and will be prosecuted
to the maximum extent possible under the law.</source>
        <translation>Warnung: Dieses Programm ist durch Urheberrecht und internationale
Verträge geschützt. Unerlaubte Vervielfältigung oder Verbreitung
des Programms oder von Teilen davon kann schwere zivil- und
strafrechtliche Folgen haben und wird im Rahmen des Gesetzes
mit allen Mitteln verfolgt.</translation>
    </message>
    <message>
        <source>Acknowledgments</source>
        <translation>Danksagungen</translation>
    </message>
    <message>
        <source>Many thanks for the authors of the freeware components and code used in this program:</source>
        <translation>Vielen Dank den Autoren der freien Komponenten und des Codes, die dieses Programm verwendet:</translation>
    </message>
    <message>
        <source>Qt by The Qt Company and the Qt Project.</source>
        <translation>Qt von The Qt Company und dem Qt Project.</translation>
    </message>
    <message>
        <source>GoogleTest by Google.</source>
        <translation>GoogleTest von Google.</translation>
    </message>
    <message>
        <source>zlib by Jean-loup Gailly and Mark Adler.</source>
        <translation>zlib von Jean-loup Gailly und Mark Adler.</translation>
    </message>
    <message>
        <source>libcurl by Daniel Stenberg.</source>
        <translation>libcurl von Daniel Stenberg.</translation>
    </message>
    <message>
        <source>Album data: CDDB (gnudb.org), Amazon (www.amazon.com), Discogs (www.discogs.com), tracktype (tracktype.org).</source>
        <translation>Albumdaten: CDDB (gnudb.org), Amazon (www.amazon.com), Discogs (www.discogs.com), tracktype (tracktype.org).</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>Enter Your Name Here!</source>
        <translation>Orvalin</translation>
    </message>
    <message>
        <source>Enter Your E-MAIL here</source>
        <translation>Enter Your E-MAIL here</translation>
    </message>
</context>
<context>
    <name>TFormActions</name>
    <message>
        <source>Manage Actions</source>
        <translation>Aktionen verwalten</translation>
    </message>
    <message>
        <source>Actions (select action from list)</source>
        <translation>Aktionen (Aktion aus der Liste wählen)</translation>
    </message>
    <message>
        <source>Add Action</source>
        <translation>Aktion hinzufügen</translation>
    </message>
    <message>
        <source>Remove Action</source>
        <translation>Aktion entfernen</translation>
    </message>
    <message>
        <source>Action properties</source>
        <translation>Eigenschaften der Aktion</translation>
    </message>
    <message>
        <source>File name mask:</source>
        <translation>Dateinamensmaske:</translation>
    </message>
    <message>
        <source>Folder name mask:</source>
        <translation>Ordnernamensmaske:</translation>
    </message>
    <message>
        <source>&amp;Mask Editor</source>
        <translation>&amp;Maskeneditor</translation>
    </message>
    <message>
        <source>Mask &amp;Editor</source>
        <translation>Masken&amp;editor</translation>
    </message>
    <message>
        <source>Replace spaces with underscores</source>
        <translation>Leerzeichen durch Unterstriche ersetzen</translation>
    </message>
    <message>
        <source>Action name:</source>
        <translation>Name der Aktion:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Action can&apos;t be with blank name!</source>
        <translation>Eine Aktion braucht einen Namen!</translation>
    </message>
    <message>
        <source>Action with this name already exists, please change action name before saving it</source>
        <translation>Eine Aktion mit diesem Namen gibt es bereits; bitte vor dem Speichern einen anderen Namen wählen</translation>
    </message>
    <message>
        <source>Example Action</source>
        <translation>Beispielaktion</translation>
    </message>
    <message>
        <source>New Action</source>
        <translation>Neue Aktion</translation>
    </message>
    <message>
        <source>New Action (%1)</source>
        <translation>Neue Aktion (%1)</translation>
    </message>
</context>
<context>
    <name>TFormCopyFieldText</name>
    <message>
        <source>Copy Field Text</source>
        <translation>Feldtext kopieren</translation>
    </message>
    <message>
        <source>Swap Tag Fields</source>
        <translation>Tag-Felder tauschen</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Nach:</translation>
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
        <source>Select fields at first!</source>
        <translation>Bitte zuerst die Felder wählen!</translation>
    </message>
    <message>
        <source>Cannot copy tag field to this destination!</source>
        <translation>Das Tag-Feld kann nicht in dieses Ziel kopiert werden!</translation>
    </message>
    <message>
        <source>Cannot swap tag field with it destination!</source>
        <translation>Das Tag-Feld kann nicht mit diesem Ziel getauscht werden!</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <source>Orig. Artist</source>
        <translation>Orig. Interpret</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Encoded by</source>
        <translation>Kodiert von</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>Disc #</source>
        <translation>CD-Nr.</translation>
    </message>
    <message>
        <source>Album Artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>Conductor</source>
        <translation>Dirigent</translation>
    </message>
    <message>
        <source>ISRC #</source>
        <translation>ISRC</translation>
    </message>
    <message>
        <source>Catalog #</source>
        <translation>Katalog-Nr.</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Remixed by</source>
        <translation>Remix von</translation>
    </message>
    <message>
        <source>Podcast Description</source>
        <translation>Podcast-Beschreibung</translation>
    </message>
    <message>
        <source>Show Title</source>
        <translation>Sendung</translation>
    </message>
    <message>
        <source>Episode ID</source>
        <translation>Folgen-ID</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>Gruppierung</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Release Time</source>
        <translation>Veröffentlichung</translation>
    </message>
    <message>
        <source>Initial Key</source>
        <translation>Tonart</translation>
    </message>
    <message>
        <source>Sort Title</source>
        <translation>Sortierung Titel</translation>
    </message>
    <message>
        <source>Sort Artist</source>
        <translation>Sortierung Interpret</translation>
    </message>
    <message>
        <source>Sort Album Artist</source>
        <translation>Sortierung Albuminterpret</translation>
    </message>
    <message>
        <source>Sort Album</source>
        <translation>Sortierung Album</translation>
    </message>
    <message>
        <source>Sort Composer</source>
        <translation>Sortierung Komponist</translation>
    </message>
    <message>
        <source>Sort Show</source>
        <translation>Sortierung Sendung</translation>
    </message>
    <message>
        <source>Season Number</source>
        <translation>Staffel-Nr.</translation>
    </message>
    <message>
        <source>Episode Number</source>
        <translation>Folgen-Nr.</translation>
    </message>
    <message>
        <source>Play time</source>
        <translation>Spieldauer</translation>
    </message>
</context>
<context>
    <name>TFormCustomizeToolbars</name>
    <message>
        <source>Customize Toolbars and Shortcuts</source>
        <translation>Symbolleisten und Tastenkürzel anpassen</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach o&amp;ben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Toolbar:</source>
        <translation>&amp;Symbolleiste:</translation>
    </message>
    <message>
        <source>Toolbars</source>
        <translation>Symbolleisten</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Shortcut:</source>
        <translation>&amp;Tastenkürzel:</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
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
        <source>(separator)</source>
        <translation>(Trennlinie)</translation>
    </message>
    <message>
        <source>The shortcut %1 is already used by &quot;%2&quot;.
Take it from &quot;%2&quot; and give it to &quot;%3&quot;?</source>
        <translation>Das Tastenkürzel %1 gehört schon zu „%2“.
Soll es „%2“ genommen und „%3“ gegeben werden?</translation>
    </message>
    <message>
        <source>The shortcut %1 is already used by &quot;%2&quot;.</source>
        <translation>Das Tastenkürzel %1 gehört schon zu „%2“.</translation>
    </message>
    <message>
        <source>Preview: Rename Files</source>
        <translation>Vorschau: Dateien umbenennen</translation>
    </message>
    <message>
        <source>Preview: Get Tags from File Name</source>
        <translation>Vorschau: Tags aus Dateinamen</translation>
    </message>
</context>
<context>
    <name>TFormEditFileName</name>
    <message>
        <source>Edit and &amp;Prev</source>
        <translation>Bearbeiten und &amp;zurück</translation>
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
        <source>Edit and &amp;Next</source>
        <translation>Bearbeiten und &amp;weiter</translation>
    </message>
    <message>
        <source>Current name:</source>
        <translation>Aktueller Name:</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Edit file name (full new length %1)</source>
        <translation>Dateinamen bearbeiten (neue Gesamtlänge %1)</translation>
    </message>
    <message>
        <source>Edit folder name (full new length %1)</source>
        <translation>Ordnernamen bearbeiten (neue Gesamtlänge %1)</translation>
    </message>
    <message>
        <source>No more files!</source>
        <translation>Keine weiteren Dateien!</translation>
    </message>
    <message>
        <source>The name is empty.</source>
        <translation>Der Name ist leer.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a name.</source>
        <translation>&quot;%1&quot; kann kein Name sein.</translation>
    </message>
    <message>
        <source>A name cannot hold &quot;/&quot;.</source>
        <translation>Ein Name darf kein &quot;/&quot; enthalten.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>Der Name ist zu lang.</translation>
    </message>
    <message>
        <source>Nothing to do!</source>
        <translation>Nichts zu tun!</translation>
    </message>
    <message>
        <source>Can&apos;t rename file or folder %1. Error message: %2</source>
        <translation>Datei oder Ordner %1 kann nicht umbenannt werden. Fehlermeldung: %2</translation>
    </message>
</context>
<context>
    <name>TFormExportImport</name>
    <message>
        <source>Export/Import tags</source>
        <translation>Tags exportieren/importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Import (From XLS/XLSX only)</source>
        <translation>Import (nur aus XLS/XLSX)</translation>
    </message>
    <message>
        <source>Export file name:</source>
        <translation>Exportdatei:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Export format:</source>
        <translation>Exportformat:</translation>
    </message>
    <message>
        <source>Export data:</source>
        <translation>Exportierte Daten:</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Nichts auswählen</translation>
    </message>
    <message>
        <source>Import file name:</source>
        <translation>Importdatei:</translation>
    </message>
    <message>
        <source>Import Options:</source>
        <translation>Importoptionen:</translation>
    </message>
    <message>
        <source>Import tags to all files which record exists in XLS file</source>
        <translation>Tags in alle Dateien importieren, die in der XLS-Datei stehen</translation>
    </message>
    <message>
        <source>Import tags to selected files in files list only</source>
        <translation>Tags nur in die ausgewählten Dateien der Liste importieren</translation>
    </message>
    <message>
        <source>Close this window when done</source>
        <translation>Dieses Fenster danach schließen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>S&amp;tart</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Favorite export folder (click to forget it)</source>
        <translation>Bevorzugter Exportordner (Klick zum Vergessen)</translation>
    </message>
    <message>
        <source>Make this folder the favorite export folder</source>
        <translation>Diesen Ordner als bevorzugten Exportordner merken</translation>
    </message>
    <message>
        <source>Excel files (*.xls *.xlsx)</source>
        <translation>Excel-Dateien (*.xls *.xlsx)</translation>
    </message>
    <message>
        <source>Nothing to export! Select what fields to export at first!</source>
        <translation>Nichts zu exportieren! Bitte zuerst die Felder wählen!</translation>
    </message>
    <message>
        <source>This xls file does not contain any files information or music files from this files does not exists.</source>
        <translation>Diese XLS-Datei enthält keine Dateiangaben, oder die genannten Musikdateien gibt es nicht.</translation>
    </message>
    <message>
        <source>Found %1 files, import tags information?</source>
        <translation>%1 Dateien gefunden. Tag-Informationen importieren?</translation>
    </message>
    <message>
        <source>Successfully import data to %1 files from %2 founded files.</source>
        <translation>Daten erfolgreich in %1 von %2 gefundenen Dateien importiert.</translation>
    </message>
    <message>
        <source>Successfully import data to %1 files from %2 selected files.</source>
        <translation>Daten erfolgreich in %1 von %2 ausgewählten Dateien importiert.</translation>
    </message>
    <message>
        <source>Rows skipped because their path names no music file:</source>
        <translation>Übersprungene Zeilen, deren Pfad keine Musikdatei nennt:</translation>
    </message>
    <message>
        <source>File: %1 already exists. Overwrite it?</source>
        <translation>Datei: %1 gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Tags information from %1 files successfully exported!</source>
        <translation>Tag-Informationen von %1 Dateien erfolgreich exportiert!</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <source>Orig. Artist</source>
        <translation>Orig. Interpret</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Encoded by</source>
        <translation>Kodiert von</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>Disc #</source>
        <translation>CD-Nr.</translation>
    </message>
    <message>
        <source>Album Artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>Conductor</source>
        <translation>Dirigent</translation>
    </message>
    <message>
        <source>Lyricist</source>
        <translation>Texter</translation>
    </message>
    <message>
        <source>Orig. Lyricist</source>
        <translation>Orig. Texter</translation>
    </message>
    <message>
        <source>File Page</source>
        <translation>Dateiseite</translation>
    </message>
    <message>
        <source>Artist Page</source>
        <translation>Interpretenseite</translation>
    </message>
    <message>
        <source>Source Page</source>
        <translation>Quellseite</translation>
    </message>
    <message>
        <source>Radio Name</source>
        <translation>Radiosender</translation>
    </message>
    <message>
        <source>Radio Page</source>
        <translation>Radioseite</translation>
    </message>
    <message>
        <source>Buy Page</source>
        <translation>Kaufseite</translation>
    </message>
    <message>
        <source>ISRC #</source>
        <translation>ISRC</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Catalog #</source>
        <translation>Katalog-Nr.</translation>
    </message>
    <message>
        <source>Remixed by</source>
        <translation>Remix von</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>Gruppierung</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Release Time</source>
        <translation>Veröffentlichung</translation>
    </message>
    <message>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
    <message>
        <source>Podcast Category</source>
        <translation>Podcast-Kategorie</translation>
    </message>
    <message>
        <source>Podcast Description</source>
        <translation>Podcast-Beschreibung</translation>
    </message>
    <message>
        <source>Podcast ID</source>
        <translation>Podcast-ID</translation>
    </message>
    <message>
        <source>Podcast URL</source>
        <translation>Podcast-URL</translation>
    </message>
    <message>
        <source>Music/Video Kind</source>
        <translation>Medienart</translation>
    </message>
    <message>
        <source>Show Title</source>
        <translation>Sendung</translation>
    </message>
    <message>
        <source>Episode ID</source>
        <translation>Folgen-ID</translation>
    </message>
    <message>
        <source>Season Number</source>
        <translation>Staffel-Nr.</translation>
    </message>
    <message>
        <source>Episode Number</source>
        <translation>Folgen-Nr.</translation>
    </message>
    <message>
        <source>Initial Key</source>
        <translation>Tonart</translation>
    </message>
    <message>
        <source>Cover Art</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Sampler</translation>
    </message>
    <message>
        <source>Sort Title</source>
        <translation>Sortierung Titel</translation>
    </message>
    <message>
        <source>Sort Artist</source>
        <translation>Sortierung Interpret</translation>
    </message>
    <message>
        <source>Sort Album Artist</source>
        <translation>Sortierung Albuminterpret</translation>
    </message>
    <message>
        <source>Sort Album</source>
        <translation>Sortierung Album</translation>
    </message>
    <message>
        <source>Sort Composer</source>
        <translation>Sortierung Komponist</translation>
    </message>
    <message>
        <source>Sort Show</source>
        <translation>Sortierung Sendung</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Encoder</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <translation>Bittiefe</translation>
    </message>
    <message>
        <source>Cover Size</source>
        <translation>Cover-Größe</translation>
    </message>
    <message>
        <source>Cover Format</source>
        <translation>Cover-Format</translation>
    </message>
    <message>
        <source>Cover Dimensions</source>
        <translation>Cover-Abmessungen</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>Erstellt am</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Geändert am</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Es ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>Excel files (*.xls)</source>
        <translation>Excel-Dateien (*.xls)</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx)</source>
        <translation>Excel-Dateien (*.xlsx)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Html files (*.html)</source>
        <translation>HTML-Dateien (*.html)</translation>
    </message>
    <message>
        <source>HTML (B&amp;&amp;W)</source>
        <translation>HTML (S&amp;&amp;W)</translation>
    </message>
    <message>
        <source>Xml files (*.xml)</source>
        <translation>XML-Dateien (*.xml)</translation>
    </message>
    <message>
        <source>Tab-separated text</source>
        <translation>Text mit Tabulatoren</translation>
    </message>
    <message>
        <source>Tab-separated text files (*.txt)</source>
        <translation>Textdateien mit Tabulatoren (*.txt)</translation>
    </message>
    <message>
        <source>Cannot read the workbook %1: %2</source>
        <translation>Die Arbeitsmappe %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>it is no XLSX workbook or it is damaged.</source>
        <translation>sie ist keine XLSX-Arbeitsmappe, oder sie ist beschädigt.</translation>
    </message>
    <message>
        <source>it is damaged.</source>
        <translation>sie ist beschädigt.</translation>
    </message>
    <message>
        <source>it holds no sheet.</source>
        <translation>sie enthält kein Tabellenblatt.</translation>
    </message>
    <message>
        <source>its sheet has more rows than a sheet can hold.</source>
        <translation>ihr Tabellenblatt hat mehr Zeilen, als ein Tabellenblatt fassen kann.</translation>
    </message>
    <message>
        <source>a cell of its sheet lies outside what a sheet can hold.</source>
        <translation>eine Zelle ihres Tabellenblatts liegt außerhalb dessen, was ein Tabellenblatt fassen kann.</translation>
    </message>
    <message>
        <source>its sheet is damaged.</source>
        <translation>ihr Tabellenblatt ist beschädigt.</translation>
    </message>
    <message>
        <source>it expands to more data than a workbook may hold.</source>
        <translation>sie entpackt sich zu mehr Daten, als eine Arbeitsmappe enthalten darf.</translation>
    </message>
    <message>
        <source>it is no XLS workbook or it is damaged.</source>
        <translation>sie ist keine XLS-Arbeitsmappe, oder sie ist beschädigt.</translation>
    </message>
    <message>
        <source>its sheet cannot be read; a cell may hold a text too long for an XLS import (save as XLSX for such texts).</source>
        <translation>ihr Tabellenblatt kann nicht gelesen werden; eine Zelle enthält vielleicht einen Text, der für einen XLS-Import zu lang ist (solche Texte als XLSX speichern).</translation>
    </message>
    <message>
        <source>An XLS sheet holds at most %1 files; choose XLSX for more.</source>
        <translation>Ein XLS-Tabellenblatt fasst höchstens %1 Dateien; für mehr XLSX wählen.</translation>
    </message>
    <message>
        <source>No temporary folder for the workbook.</source>
        <translation>Kein temporärer Ordner für die Arbeitsmappe.</translation>
    </message>
    <message>
        <source>The workbook cannot be made.</source>
        <translation>Die Arbeitsmappe kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The workbook cannot be read back.</source>
        <translation>Die Arbeitsmappe kann nicht zurückgelesen werden.</translation>
    </message>
</context>
<context>
    <name>TFormFavoritesEditor</name>
    <message>
        <source>Favorites Editor</source>
        <translation>Favoriten bearbeiten</translation>
    </message>
    <message>
        <source>Favorites:</source>
        <translation>Favoriten:</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormFileListColumns</name>
    <message>
        <source>File List Columns</source>
        <translation>Spalten der Dateiliste</translation>
    </message>
    <message>
        <source>Columns shown in the file list:</source>
        <translation>In der Dateiliste angezeigte Spalten:</translation>
    </message>
</context>
<context>
    <name>TFormFileNameToTagTest</name>
    <message>
        <source>File Name to Tag Preview</source>
        <translation>Vorschau: Tags aus Dateinamen</translation>
    </message>
    <message>
        <source>Mask Editor</source>
        <translation>Maskeneditor</translation>
    </message>
    <message>
        <source> &amp;Write Tags</source>
        <translation> Tags &amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>File name mask:</source>
        <translation>Dateinamensmaske:</translation>
    </message>
    <message>
        <source>File name preview:</source>
        <translation>Vorschau des Dateinamens:</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>TFormFind</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Match whole word only</source>
        <translation>Nur ganzes Wort</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find &amp;All</source>
        <translation>&amp;Alle suchen</translation>
    </message>
    <message>
        <source>C&amp;ount</source>
        <translation>&amp;Zählen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>More Options</source>
        <translation>Weitere Optionen</translation>
    </message>
    <message>
        <source>Do search in following tag fields:</source>
        <translation>In diesen Tag-Feldern suchen:</translation>
    </message>
    <message>
        <source>Type the text to find first!</source>
        <translation>Bitte zuerst den Suchtext eingeben!</translation>
    </message>
    <message>
        <source>There is no files in program file list!</source>
        <translation>Die Dateiliste enthält keine Dateien!</translation>
    </message>
    <message>
        <source>Cannot find &quot;%1&quot;</source>
        <translation>&quot;%1&quot; wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Token(s) are found in %1 files and this files are selected.</source>
        <translation>Der Text wurde in %1 Dateien gefunden; diese Dateien sind ausgewählt.</translation>
    </message>
    <message>
        <source>Token(s) are found in %1 files.</source>
        <translation>Der Text wurde in %1 Dateien gefunden.</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <source>Orig. Artist</source>
        <translation>Orig. Interpret</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Encoded by</source>
        <translation>Kodiert von</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>Disc #</source>
        <translation>CD-Nr.</translation>
    </message>
    <message>
        <source>Album Artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>Conductor</source>
        <translation>Dirigent</translation>
    </message>
    <message>
        <source>ISRC #</source>
        <translation>ISRC</translation>
    </message>
    <message>
        <source>Catalog #</source>
        <translation>Katalog-Nr.</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Lyricist</source>
        <translation>Texter</translation>
    </message>
    <message>
        <source>Orig. Lyricist</source>
        <translation>Orig. Texter</translation>
    </message>
    <message>
        <source>Radio Name</source>
        <translation>Radiosender</translation>
    </message>
    <message>
        <source>File Page</source>
        <translation>Dateiseite</translation>
    </message>
    <message>
        <source>Artist Page</source>
        <translation>Interpretenseite</translation>
    </message>
    <message>
        <source>Source Page</source>
        <translation>Quellseite</translation>
    </message>
    <message>
        <source>Radio Page</source>
        <translation>Radioseite</translation>
    </message>
    <message>
        <source>Buy Page</source>
        <translation>Kaufseite</translation>
    </message>
    <message>
        <source>Remixed by</source>
        <translation>Remix von</translation>
    </message>
</context>
<context>
    <name>TFormFreedbGetAlbum</name>
    <message>
        <source>Load Album from Freedb</source>
        <translation>Album von Freedb laden</translation>
    </message>
    <message>
        <source>Click on album name and press &quot;Get Titles&quot; button</source>
        <translation>Klicken Sie auf den Albumnamen und drücken Sie &quot;Titel holen&quot;</translation>
    </message>
    <message>
        <source>Songs titles</source>
        <translation>Titel der Lieder</translation>
    </message>
    <message>
        <source>Song titles</source>
        <translation>Titel der Lieder</translation>
    </message>
    <message>
        <source>Track numbers</source>
        <translation>Titelnummern</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Compilation CD</source>
        <translation>Sampler-CD</translation>
    </message>
    <message>
        <source>Do a Unicode UTF8 request (may give incorrect results for national albums)</source>
        <translation>Anfrage in Unicode UTF-8 (kann bei nationalen Alben falsche Ergebnisse liefern)</translation>
    </message>
    <message>
        <source>Apply Rename Action (normal CD):</source>
        <translation>Umbenennungsaktion anwenden (normale CD):</translation>
    </message>
    <message>
        <source>Apply Rename Action (compilation CD):</source>
        <translation>Umbenennungsaktion anwenden (Sampler):</translation>
    </message>
    <message>
        <source>Drag and drop cover art here</source>
        <translation>Cover hierher ziehen</translation>
    </message>
    <message>
        <source>Save cover art into file tag</source>
        <translation>Cover in den Tag der Datei speichern</translation>
    </message>
    <message>
        <source>Save cover art to jpg</source>
        <translation>Cover als JPG speichern</translation>
    </message>
    <message>
        <source>&amp;Search for cover art</source>
        <translation>&amp;Cover suchen</translation>
    </message>
    <message>
        <source> &amp;Write Tags</source>
        <translation> Tags &amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;Get Titles</source>
        <translation>&amp;Titel holen</translation>
    </message>
    <message>
        <source>Get &amp;Album</source>
        <translation>Al&amp;bum holen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Select the files of one album first.</source>
        <translation>Bitte zuerst die Dateien eines Albums auswählen.</translation>
    </message>
    <message>
        <source>The Freedb server name is not valid: %1</source>
        <translation>Der Name des Freedb-Servers ist ungültig: %1</translation>
    </message>
    <message>
        <source>Searching for album...</source>
        <translation>Album wird gesucht...</translation>
    </message>
    <message>
        <source>Found exact match, getting songs titles...</source>
        <translation>Genaue Übereinstimmung gefunden, Titel werden geholt...</translation>
    </message>
    <message>
        <source>Because only one album found, getting songs titles automatically...</source>
        <translation>Nur ein Album gefunden, seine Titel werden automatisch geholt...</translation>
    </message>
    <message>
        <source>At first select album from list!</source>
        <translation>Bitte zuerst ein Album aus der Liste wählen!</translation>
    </message>
    <message>
        <source>Loading titles...</source>
        <translation>Titel werden geladen...</translation>
    </message>
    <message>
        <source>Writing tags...</source>
        <translation>Tags werden geschrieben...</translation>
    </message>
    <message>
        <source>Compilation disc?</source>
        <translation>Sampler?</translation>
    </message>
    <message>
        <source>File: %1 already exists. Overwrite it?</source>
        <translation>Datei: %1 gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Picture: %1 x %2, %3</source>
        <translation>Bild: %1 x %2, %3</translation>
    </message>
    <message>
        <source>These files of the album are no longer in the file list or on disk; no tags were written:<byte value="xd"/>
%1</source>
        <translation>Diese Dateien des Albums sind nicht mehr in der Dateiliste oder auf dem Datenträger; es wurden keine Tags geschrieben:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>The titles of &quot;%1&quot; cannot be loaded: the server names this album &quot;%2&quot;, which is no category and disc id it can be asked for.</source>
        <translation>Die Titel von „%1“ können nicht geladen werden: Der Server nennt dieses Album „%2“, und das ist keine Kategorie mit Disc-ID, nach der er gefragt werden kann.</translation>
    </message>
</context>
<context>
    <name>TFormFreedbGetServers</name>
    <message>
        <source>Load Freedb Servers List</source>
        <translation>Freedb-Serverliste laden</translation>
    </message>
    <message>
        <source>&amp;Get</source>
        <translation>&amp;Holen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>The Freedb server name is not valid: %1</source>
        <translation>Der Name des Freedb-Servers ist ungültig: %1</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Serverliste wird geladen...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TFormGenresEditor</name>
    <message>
        <source>Genre List Editor</source>
        <translation>Genre-Liste bearbeiten</translation>
    </message>
    <message>
        <source>Standard genres:</source>
        <translation>Standard-Genres:</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Nichts auswählen</translation>
    </message>
    <message>
        <source>Additional genres:</source>
        <translation>Eigene Genres:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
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
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Add Genre</source>
        <translation>Genre hinzufügen</translation>
    </message>
    <message>
        <source>Enter genre here:</source>
        <translation>Genre hier eingeben:</translation>
    </message>
    <message>
        <source>Edit Genre</source>
        <translation>Genre bearbeiten</translation>
    </message>
</context>
<context>
    <name>TFormId3TagWizard</name>
    <message>
        <source>Mp3 Tags Synchronization Wizard</source>
        <translation>Assistent zum Abgleich der MP3-Tags</translation>
    </message>
    <message>
        <source>Wizard Options</source>
        <translation>Optionen des Assistenten</translation>
    </message>
    <message>
        <source>This wizard update tag information in all selected files.<byte value="xd"/>
Choose wizard options and press &quot;Go&quot;...</source>
        <translation>Dieser Assistent gleicht die Tags aller ausgewählten Dateien ab.<byte value="xd"/>
Wählen Sie die Optionen des Assistenten und drücken Sie &quot;Start&quot;...</translation>
    </message>
    <message>
        <source>Wizard mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Copy info from ID3v1 to ID3v2 tags</source>
        <translation>Von ID3v1- in ID3v2-Tags kopieren</translation>
    </message>
    <message>
        <source>Copy info from ID3v2 to ID3v1 tags</source>
        <translation>Von ID3v2- in ID3v1-Tags kopieren</translation>
    </message>
    <message>
        <source>If tag already exists</source>
        <translation>Wenn der Tag schon vorhanden ist</translation>
    </message>
    <message>
        <source>Don&apos;t write tag</source>
        <translation>Tag nicht schreiben</translation>
    </message>
    <message>
        <source>Overwrite only blank fields</source>
        <translation>Nur leere Felder überschreiben</translation>
    </message>
    <message>
        <source>Overwrite all fields</source>
        <translation>Alle Felder überschreiben</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>lower</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>UPPER</source>
        <translation>GROSS</translation>
    </message>
    <message>
        <source>Capitalize First Letter</source>
        <translation>Jedes Wort Groß</translation>
    </message>
    <message>
        <source>Capitalize first word</source>
        <translation>Erstes Wort groß</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Initialization error</source>
        <translation>Fehler beim Initialisieren</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Click here for more information.</source>
        <translation>Hier klicken für weitere Informationen.</translation>
    </message>
    <message>
        <source>Picture: %1 x %2, %3</source>
        <translation>Bild: %1 x %2, %3</translation>
    </message>
    <message>
        <source>lower
UPPER
Capitalize First Letter
Capitalize first word</source>
        <translation>klein
GROSS
Jedes Wort Groß
Erstes Wort groß</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Folder Cover Art</source>
        <translation>Ordner-Cover</translation>
    </message>
    <message>
        <source>File Cover Art</source>
        <translation>Cover der Datei</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Second Sort Column</source>
        <translation>Zweite Sortierspalte</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Hauptsymbolleiste</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>This folder contain files with a name longer than 259 caracters.</source>
        <translation>Dieser Ordner enthält Dateien, deren Name länger als 259 Zeichen ist.</translation>
    </message>
    <message>
        <source>Most programs can&apos;t access files with such a long name.

You still can edit tags in this files in Lyrano, but you can rename this files only by using &quot;%1&quot; (%2) function.

Press &quot;%3&quot; button if you want to filter files list so it will show only this files.</source>
        <translation>Die meisten Programme können Dateien mit so langen Namen nicht öffnen.

In Lyrano können Sie die Tags dieser Dateien trotzdem bearbeiten, umbenennen lassen sie sich aber nur mit der Funktion &quot;%1&quot; (%2).

Drücken Sie &quot;%3&quot;, um die Dateiliste auf diese Dateien zu filtern.</translation>
    </message>
    <message>
        <source>Edit File/Folder Name</source>
        <translation>Datei-/Ordnernamen bearbeiten</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Total files: </source>
        <translation>Dateien gesamt: </translation>
    </message>
    <message>
        <source>Selected files: </source>
        <translation>Ausgewählte Dateien: </translation>
    </message>
    <message>
        <source>Total time: </source>
        <translation>Gesamtdauer: </translation>
    </message>
    <message>
        <source>Selected time: </source>
        <translation>Ausgewählte Dauer: </translation>
    </message>
    <message>
        <source>Toolbars</source>
        <translation>Symbolleisten</translation>
    </message>
    <message>
        <source>Rename Files (F4)</source>
        <translation>Dateien umbenennen (F4)</translation>
    </message>
    <message>
        <source>Get Tags from File Name (Shift+F4)</source>
        <translation>Tags aus Dateinamen (Umschalt+F4)</translation>
    </message>
    <message>
        <source>Multi File Tag Editor (Ctrl+F4)</source>
        <translation>Tag-Editor für mehrere Dateien (Strg+F4)</translation>
    </message>
    <message>
        <source>Folder &quot;%1&quot; not found</source>
        <translation>Ordner &quot;%1&quot; nicht gefunden</translation>
    </message>
    <message>
        <source>Do you really want to apply this operation to all files in the file list?</source>
        <translation>Soll dieser Vorgang wirklich auf alle Dateien der Liste angewendet werden?</translation>
    </message>
    <message>
        <source>Do you really want to remove tags from all selected files (cannot be undone)?</source>
        <translation>Sollen die Tags aller ausgewählten Dateien wirklich entfernt werden (nicht rückgängig zu machen)?</translation>
    </message>
    <message>
        <source>Nothing to paste!</source>
        <translation>Nichts zum Einfügen!</translation>
    </message>
    <message>
        <source>Cannot create folder: </source>
        <translation>Ordner kann nicht angelegt werden: </translation>
    </message>
    <message>
        <source>First fill in the &quot;File name mask&quot;!</source>
        <translation>Bitte zuerst die &quot;Dateinamensmaske&quot; ausfüllen!</translation>
    </message>
    <message>
        <source>Files cannot be moved to the other drive!</source>
        <translation>Dateien können nicht auf das andere Laufwerk verschoben werden!</translation>
    </message>
    <message>
        <source>unknown application</source>
        <translation>unbekanntes Programm</translation>
    </message>
    <message>
        <source>Cannot rename file: %1 to %2.
File is locked by application(s): %3</source>
        <translation>Datei %1 kann nicht in %2 umbenannt werden.
Die Datei ist von diesen Programmen gesperrt: %3</translation>
    </message>
    <message>
        <source>Cannot rename file: %1 to %2.
A file with this name already exists.</source>
        <translation>Datei %1 kann nicht in %2 umbenannt werden.
Eine Datei mit diesem Namen ist bereits vorhanden.</translation>
    </message>
    <message>
        <source>The file %1, left by an interrupted save, could not be removed: %2</source>
        <translation>Die Datei %1, die ein unterbrochenes Speichern hinterlassen hat, konnte nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>TFormMaskEditor</name>
    <message>
        <source>Mask Editor</source>
        <translation>Maskeneditor</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>More Variables</source>
        <translation>Weitere Variablen</translation>
    </message>
    <message>
        <source>Saved masks</source>
        <translation>Gespeicherte Masken</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Maske entfernen</translation>
    </message>
    <message>
        <source>Add Current Mask</source>
        <translation>Aktuelle Maske hinzufügen</translation>
    </message>
    <message>
        <source>Insert Folder into Mask</source>
        <translation>Ordner in die Maske einfügen</translation>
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
        <source>File name mask:</source>
        <translation>Dateinamensmaske:</translation>
    </message>
    <message>
        <source>Result example:</source>
        <translation>Beispiel:</translation>
    </message>
    <message>
        <source>Select a folder:</source>
        <translation>Ordner wählen:</translation>
    </message>
</context>
<context>
    <name>TFormMessageWithCheckBox</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormPasteTag</name>
    <message>
        <source>Paste Tag to %1 File(s)</source>
        <translation>Tag in %1 Datei(en) einfügen</translation>
    </message>
    <message>
        <source>Don&apos;t paste &quot;&amp;Title&quot; field</source>
        <translation>Feld &quot;&amp;Titel&quot; nicht einfügen</translation>
    </message>
    <message>
        <source>Don&apos;t paste &quot;T&amp;rack #&quot; field</source>
        <translation>Feld &quot;Titel-N&amp;r.&quot; nicht einfügen</translation>
    </message>
    <message>
        <source>Don&apos;t paste &quot;&amp;BPM&quot; field</source>
        <translation>Feld &quot;&amp;BPM&quot; nicht einfügen</translation>
    </message>
    <message>
        <source>Don&apos;t paste &quot;&amp;Lyrics&quot; field</source>
        <translation>Feld &quot;&amp;Liedtext&quot; nicht einfügen</translation>
    </message>
    <message>
        <source>Don&apos;t paste &quot;Arti&amp;st&quot; field</source>
        <translation>Feld &quot;Inter&amp;pret&quot; nicht einfügen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alle a&amp;uswählen</translation>
    </message>
    <message>
        <source>Select &amp;None</source>
        <translation>&amp;Nichts auswählen</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormProgramOptions</name>
    <message>
        <source>Please enter your e-mail address in &quot;Freedb options&quot;!</source>
        <translation>Bitte Ihre E-Mail-Adresse in den &quot;Freedb-Optionen&quot; angeben!</translation>
    </message>
    <message>
        <source>Program Options</source>
        <translation>Programmoptionen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>File List Columns</source>
        <translation>Spalten der Dateiliste</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Web Import</source>
        <translation>Web-Import</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Wiedergabelisten</translation>
    </message>
    <message>
        <source>File Rename Strings</source>
        <translation>Zeichen beim Umbenennen</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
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
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>To override OS font size please restart the program!</source>
        <translation>Damit die eigene Schriftgröße gilt, bitte das Programm neu starten!</translation>
    </message>
    <message>
        <source>The proxy port must be a whole number from 1 to 65535.</source>
        <translation>Der Proxy-Port muss eine ganze Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>Password is incorrect!<byte value="xd"/>
Enter similar password into all password fields.</source>
        <translation>Das Passwort stimmt nicht!<byte value="xd"/>
Geben Sie in alle Passwortfelder dasselbe Passwort ein.</translation>
    </message>
    <message>
        <source>User interface:</source>
        <translation>Benutzeroberfläche:</translation>
    </message>
    <message>
        <source>On program exit, save tag editor &quot;Comment&quot; and &quot;Encoded by&quot; fields</source>
        <translation>Beim Beenden die Felder &quot;Kommentar&quot; und &quot;Kodiert von&quot; des Tag-Editors speichern</translation>
    </message>
    <message>
        <source>Save &quot;Tag Editor&quot; input focus on &quot;Save and Next&quot;</source>
        <translation>Eingabefeld des Tag-Editors bei &quot;Speichern und weiter&quot; beibehalten</translation>
    </message>
    <message>
        <source>DJ style tag editor window (exchange &quot;URL&quot; and &quot;Encoded by&quot; with &quot;Label&quot; and &quot;Remixed by&quot; in editor first tab)</source>
        <translation>Tag-Editor im DJ-Stil (&quot;URL&quot; und &quot;Kodiert von&quot; auf der ersten Seite des Editors gegen &quot;Label&quot; und &quot;Remix von&quot; tauschen)</translation>
    </message>
    <message>
        <source>Exchange &quot;Copyright&quot; with &quot;Album Artist&quot; tag fields in tag editor</source>
        <translation>Im Tag-Editor die Felder &quot;Copyright&quot; und &quot;Albuminterpret&quot; tauschen</translation>
    </message>
    <message>
        <source>Show file list tree lines</source>
        <translation>Baumlinien der Dateiliste anzeigen</translation>
    </message>
    <message>
        <source>Full row select in files list</source>
        <translation>Ganze Zeilen der Dateiliste auswählen</translation>
    </message>
    <message>
        <source>Always reset check boxes in album web import window</source>
        <translation>Kontrollkästchen im Fenster für den Web-Import von Alben immer zurücksetzen</translation>
    </message>
    <message>
        <source>Always reset check boxes in multi files tag editor window</source>
        <translation>Kontrollkästchen im Tag-Editor für mehrere Dateien immer zurücksetzen</translation>
    </message>
    <message>
        <source>Show first existing image in &quot;Folder cover art&quot; if folder.jpg does not exists</source>
        <translation>Im &quot;Ordner-Cover&quot; das erste vorhandene Bild zeigen, wenn es keine folder.jpg gibt</translation>
    </message>
    <message>
        <source>Show icons instead of text in Comment files list column</source>
        <translation>In der Spalte Kommentar der Dateiliste Symbole statt Text anzeigen</translation>
    </message>
    <message>
        <source>Show icons instead of text in Lyrics files list column</source>
        <translation>In der Spalte Liedtext der Dateiliste Symbole statt Text anzeigen</translation>
    </message>
    <message>
        <source>Show warning message about files with names longer than 259 characters</source>
        <translation>Warnung über Dateien mit Namen über 259 Zeichen anzeigen</translation>
    </message>
    <message>
        <source>Mark cover art as &quot;Cover front&quot; in ID3v2 tags</source>
        <translation>Cover in ID3v2-Tags als &quot;Cover front&quot; (Vorderseite) kennzeichnen</translation>
    </message>
    <message>
        <source>Trim Year frame if it is contain timestamp (i.e. yyyy-MM-ddTHH:mm:ss) instead of year</source>
        <translation>Das Jahr-Feld kürzen, wenn es statt eines Jahres einen Zeitstempel enthält (z. B. yyyy-MM-ddTHH:mm:ss)</translation>
    </message>
    <message>
        <source>Allow to add ID3 tags to .mpg files</source>
        <translation>ID3-Tags in .mpg-Dateien erlauben</translation>
    </message>
    <message>
        <source>Map APE/OGG &quot;Label&quot; tag frame to &quot;LABEL&quot; instead of &quot;ORGANIZATION&quot;</source>
        <translation>APE/OGG-Feld &quot;Label&quot; als &quot;LABEL&quot; statt &quot;ORGANIZATION&quot; speichern</translation>
    </message>
    <message>
        <source>Map APE/OGG &quot;Album Artist&quot; tag frame to &quot;ALBUMARTIST&quot; instead of &quot;ALBUM ARTIST&quot;</source>
        <translation>APE/OGG-Feld &quot;Albuminterpret&quot; als &quot;ALBUMARTIST&quot; statt &quot;ALBUM ARTIST&quot; speichern</translation>
    </message>
    <message>
        <source>Save Vorbis Comments Track and Disc total numbers to &quot;TRACKTOTAL&quot; and &quot;DISCTOTAL&quot; frames</source>
        <translation>Gesamtzahl der Titel und CDs in Vorbis-Kommentaren in den Feldern &quot;TRACKTOTAL&quot; und &quot;DISCTOTAL&quot; speichern</translation>
    </message>
    <message>
        <source>Use new cover art standard for ogg/speex files</source>
        <translation>Neuen Cover-Standard für Ogg-/Speex-Dateien verwenden</translation>
    </message>
    <message>
        <source>Save ID3 tag chunk as a last chunk in a Wav file</source>
        <translation>ID3-Tag-Block als letzten Block einer WAV-Datei speichern</translation>
    </message>
    <message>
        <source>Delete ID3v1 tag when deleting ID3v2 tag</source>
        <translation>Beim Löschen des ID3v2-Tags auch den ID3v1-Tag löschen</translation>
    </message>
    <message>
        <source>On saving %s tag:</source>
        <translation>Beim Speichern des %s-Tags:</translation>
    </message>
    <message>
        <source>always create/update ID3v1 tag</source>
        <translation>ID3v1-Tag immer anlegen/aktualisieren</translation>
    </message>
    <message>
        <source>update ID3v1 tag only if it exists</source>
        <translation>ID3v1-Tag nur aktualisieren, wenn er vorhanden ist</translation>
    </message>
    <message>
        <source>delete ID3v1 tag</source>
        <translation>ID3v1-Tag löschen</translation>
    </message>
    <message>
        <source>always create/update LIST INFO chunk</source>
        <translation>LIST-INFO-Block immer anlegen/aktualisieren</translation>
    </message>
    <message>
        <source>update LIST INFO chunk only if it exists</source>
        <translation>LIST-INFO-Block nur aktualisieren, wenn er vorhanden ist</translation>
    </message>
    <message>
        <source>delete LIST INFO chunk</source>
        <translation>LIST-INFO-Block löschen</translation>
    </message>
    <message>
        <source>always create/update Windows Xtra atom</source>
        <translation>Windows-Xtra-Atom immer anlegen/aktualisieren</translation>
    </message>
    <message>
        <source>update Windows Xtra atom only if it exists</source>
        <translation>Windows-Xtra-Atom nur aktualisieren, wenn es vorhanden ist</translation>
    </message>
    <message>
        <source>delete Windows Xtra atom</source>
        <translation>Windows-Xtra-Atom löschen</translation>
    </message>
    <message>
        <source>Don&apos;t update comment field when auto updating ID3v1 tags</source>
        <translation>Beim automatischen Aktualisieren von ID3v1-Tags das Kommentarfeld nicht ändern</translation>
    </message>
    <message>
        <source>Read ID3v2 tag Grouping field from:</source>
        <translation>Feld &quot;Gruppierung&quot; des ID3v2-Tags lesen aus:</translation>
    </message>
    <message>
        <source>read from TIT1 frame (default)</source>
        <translation>aus dem Feld TIT1 lesen (Standard)</translation>
    </message>
    <message>
        <source>read from TIT1 frame, then from GRP1 frame</source>
        <translation>aus dem Feld TIT1 lesen, dann aus dem Feld GRP1</translation>
    </message>
    <message>
        <source>read from GRP1 frame, then from TIT1 frame</source>
        <translation>aus dem Feld GRP1 lesen, dann aus dem Feld TIT1</translation>
    </message>
    <message>
        <source>read from GRP1 frame (iTunes only)</source>
        <translation>aus dem Feld GRP1 lesen (nur iTunes)</translation>
    </message>
    <message>
        <source>Save ID3v2 tag Grouping field to:</source>
        <translation>Feld &quot;Gruppierung&quot; des ID3v2-Tags speichern in:</translation>
    </message>
    <message>
        <source>save to TIT1 frame and clear GRP1 frame (default)</source>
        <translation>im Feld TIT1 speichern und das Feld GRP1 leeren (Standard)</translation>
    </message>
    <message>
        <source>save to both TIT1 and GRP1 frames</source>
        <translation>in beiden Feldern TIT1 und GRP1 speichern</translation>
    </message>
    <message>
        <source>save to GRP1 frame (iTunes only)</source>
        <translation>im Feld GRP1 speichern (nur iTunes)</translation>
    </message>
    <message>
        <source>Save playlists in .m3u8 (UTF8 encoded) format</source>
        <translation>Wiedergabelisten im Format .m3u8 (UTF-8-kodiert) speichern</translation>
    </message>
    <message>
        <source>Quick save playlist</source>
        <translation>Wiedergabeliste schnell speichern</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>lower</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>UPPER</source>
        <translation>GROSS</translation>
    </message>
    <message>
        <source>Capitalize First Letter</source>
        <translation>Jedes Wort Groß</translation>
    </message>
    <message>
        <source>Capitalize first word</source>
        <translation>Erstes Wort groß</translation>
    </message>
    <message>
        <source>Replace spaces by underscores</source>
        <translation>Leerzeichen durch Unterstriche ersetzen</translation>
    </message>
    <message>
        <source>Misc:</source>
        <translation>Verschiedenes:</translation>
    </message>
    <message>
        <source>Save path when adding cover art in &quot;Tag Editor&quot;</source>
        <translation>Pfad beim Hinzufügen von Covern im &quot;Tag-Editor&quot; merken</translation>
    </message>
    <message>
        <source>Always remove leading zero from disc # value when renaming files and folders</source>
        <translation>Beim Umbenennen von Dateien und Ordnern die führende Null der CD-Nr. immer entfernen</translation>
    </message>
    <message>
        <source>Don&apos;t add leading zero when autofilling track #</source>
        <translation>Beim automatischen Füllen der Titel-Nr. keine führende Null hinzufügen</translation>
    </message>
</context>
<context>
    <name>TFormProxyOptions</name>
    <message>
        <source>Proxy Server Options</source>
        <translation>Proxyserver-Optionen</translation>
    </message>
    <message>
        <source>Authentication required</source>
        <translation>Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Confirm password:</source>
        <translation>Passwort bestätigen:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormRenameFolder</name>
    <message>
        <source>Rename Folder</source>
        <translation>Ordner umbenennen</translation>
    </message>
    <message>
        <source>Mask Editor</source>
        <translation>Maskeneditor</translation>
    </message>
    <message>
        <source>Replace &amp;spaces by underscores</source>
        <translation>&amp;Leerzeichen durch Unterstriche ersetzen</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>lower
UPPER
Capitalize First Letter
Capitalize first word</source>
        <translation>klein
GROSS
Jedes Wort Groß
Erstes Wort groß</translation>
    </message>
    <message>
        <source>&amp;Apply to all higlighted folders that contain files</source>
        <translation>Auf alle &amp;markierten Ordner mit Dateien anwenden</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Folder name mask:</source>
        <translation>Ordnernamensmaske:</translation>
    </message>
    <message>
        <source>Result preview:</source>
        <translation>Vorschau des Ergebnisses:</translation>
    </message>
    <message>
        <source>Folder to rename:</source>
        <translation>Umzubenennender Ordner:</translation>
    </message>
    <message>
        <source>First fill in the &quot;Folder name mask&quot;!</source>
        <translation>Bitte zuerst die &quot;Ordnernamensmaske&quot; ausfüllen!</translation>
    </message>
    <message>
        <source>Nothing to do!</source>
        <translation>Nichts zu tun!</translation>
    </message>
    <message>
        <source>Cannot rename folder: %1
it files do not contain tag data.</source>
        <translation>Ordner kann nicht umbenannt werden: %1
seine Dateien enthalten keine Tag-Daten.</translation>
    </message>
    <message>
        <source>Cannot rename folder: %1
The name &quot;%2&quot; that %3 gives has an empty, &quot;.&quot; or &quot;..&quot; folder in it.</source>
        <translation>Ordner kann nicht umbenannt werden: %1
Der Name &quot;%2&quot;, den %3 ergibt, enthält einen leeren Ordner, &quot;.&quot; oder &quot;..&quot;.</translation>
    </message>
    <message>
        <source>Can&apos;t rename file or folder %1. Error message: %2</source>
        <translation>Datei oder Ordner %1 kann nicht umbenannt werden. Fehlermeldung: %2</translation>
    </message>
    <message>
        <source>the new folder lies inside the old one</source>
        <translation>der neue Ordner liegt im alten</translation>
    </message>
</context>
<context>
    <name>TFormRenameTest</name>
    <message>
        <source>Rename Files Preview</source>
        <translation>Vorschau: Dateien umbenennen</translation>
    </message>
    <message>
        <source>Before rename</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After rename</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Mask Editor</source>
        <translation>Maskeneditor</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>File name mask:</source>
        <translation>Dateinamensmaske:</translation>
    </message>
    <message>
        <source>File name preview:</source>
        <translation>Vorschau des Dateinamens:</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>TFormResizeCoverArt</name>
    <message>
        <source>Resize Cover Art</source>
        <translation>Cover verkleinern</translation>
    </message>
    <message>
        <source>Maximum dimension:</source>
        <translation>Größte Seitenlänge:</translation>
    </message>
    <message>
        <source>Jpeg quality:</source>
        <translation>JPEG-Qualität:</translation>
    </message>
    <message>
        <source>Convert files cover art to jpeg</source>
        <translation>Cover der Dateien in JPEG umwandeln</translation>
    </message>
    <message>
        <source>&amp;Resize</source>
        <translation>&amp;Verkleinern</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Cannot write file: %1</source>
        <translation>Datei kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Resized %1 folders cover art from %2 processed folders arts.</source>
        <translation>%1 von %2 bearbeiteten Ordner-Covern verkleinert.</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Resized %1 files cover art from %2 processed files.</source>
        <translation>%1 von %2 bearbeiteten Datei-Covern verkleinert.</translation>
    </message>
</context>
<context>
    <name>TFormSearchingForFiles</name>
    <message>
        <source>Searching for Music Files...</source>
        <translation>Musikdateien werden gesucht...</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Found %1 files...</source>
        <translation>%1 Dateien gefunden...</translation>
    </message>
    <message>
        <source>Reading information from files...</source>
        <translation>Informationen werden aus den Dateien gelesen...</translation>
    </message>
    <message>
        <source>Read %1 files...</source>
        <translation>%1 Dateien gelesen...</translation>
    </message>
</context>
<context>
    <name>TFormSplashScreen</name>
    <message>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Copyright (C) Orvalin. All rights reserved.</source>
        <translation>Copyright (C) Orvalin. Alle Rechte vorbehalten.</translation>
    </message>
</context>
<context>
    <name>TFormTagEditor</name>
    <message>
        <source>Tag Editor</source>
        <translation>Tag-Editor</translation>
    </message>
    <message>
        <source>Open URL</source>
        <translation>URL öffnen</translation>
    </message>
    <message>
        <source>1 Star</source>
        <translation>1 Stern</translation>
    </message>
    <message>
        <source>2 Stars</source>
        <translation>2 Sterne</translation>
    </message>
    <message>
        <source>3 Stars</source>
        <translation>3 Sterne</translation>
    </message>
    <message>
        <source>4 Stars</source>
        <translation>4 Sterne</translation>
    </message>
    <message>
        <source>5 Stars</source>
        <translation>5 Sterne</translation>
    </message>
    <message>
        <source>Unrated</source>
        <translation>Nicht bewertet</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Additional</source>
        <translation>Weitere</translation>
    </message>
    <message>
        <source>More Additional</source>
        <translation>Noch mehr</translation>
    </message>
    <message>
        <source>Sorting</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <source>Part of a compilation</source>
        <translation>Teil eines Samplers</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
    <message>
        <source>File information:</source>
        <translation>Dateiinformationen:</translation>
    </message>
    <message>
        <source>Cover Art</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>Ent&amp;fernen</translation>
    </message>
    <message>
        <source>Save to &amp;File</source>
        <translation>In &amp;Datei speichern</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search for cover art</source>
        <translation>Cover suchen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Nichts auswählen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles leeren</translation>
    </message>
    <message>
        <source>Clear Selected</source>
        <translation>Ausgewählte leeren</translation>
    </message>
    <message>
        <source>Load from Text File</source>
        <translation>Aus Textdatei laden</translation>
    </message>
    <message>
        <source>Save to Text File</source>
        <translation>In Textdatei speichern</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Remove Leading Spaces</source>
        <translation>Führende Leerzeichen entfernen</translation>
    </message>
    <message>
        <source>Play file</source>
        <translation>Datei abspielen</translation>
    </message>
    <message>
        <source>Copy from I&amp;D3v1 Tag</source>
        <translation>Aus ID3v1-Tag ü&amp;bernehmen</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>lower</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>UPPER</source>
        <translation>GROSS</translation>
    </message>
    <message>
        <source>Capitalize First Letter</source>
        <translation>Jedes Wort Groß</translation>
    </message>
    <message>
        <source>Capitalize first word</source>
        <translation>Erstes Wort groß</translation>
    </message>
    <message>
        <source>Save and &amp;Prev</source>
        <translation>Speichern und &amp;zurück</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Remove Tag</source>
        <translation>Tag &amp;entfernen</translation>
    </message>
    <message>
        <source>Save and &amp;Next</source>
        <translation>Speichern und &amp;weiter</translation>
    </message>
    <message>
        <source>Tag Editor [%1]</source>
        <translation>Tag-Editor [%1]</translation>
    </message>
    <message>
        <source>Tag Editor [%1 File(s)]</source>
        <translation>Tag-Editor [%1 Datei(en)]</translation>
    </message>
    <message>
        <source>Duration: %1</source>
        <translation>Dauer: %1</translation>
    </message>
    <message>
        <source>Bitrate: %1 kbps %2</source>
        <translation>Bitrate: %1 kbit/s %2</translation>
    </message>
    <message>
        <source>(VBR)</source>
        <translation>(VBR)</translation>
    </message>
    <message>
        <source>Channels: %1</source>
        <translation>Kanäle: %1</translation>
    </message>
    <message>
        <source>Samplerate: %1</source>
        <translation>Abtastrate: %1</translation>
    </message>
    <message>
        <source>Encoder: %1</source>
        <translation>Encoder: %1</translation>
    </message>
    <message>
        <source>Drag and drop cover art here</source>
        <translation>Cover hierher ziehen</translation>
    </message>
    <message>
        <source>Picture: %1 x %2, %3</source>
        <translation>Bild: %1 x %2, %3</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;: %2</source>
        <translation>Datei &quot;%1&quot; kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>File: %1 already exists. Overwrite it?</source>
        <translation>Datei: %1 gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Find art file.</source>
        <translation>Bilddatei suchen.</translation>
    </message>
    <message>
        <source>Supported image files</source>
        <translation>Unterstützte Bilddateien</translation>
    </message>
    <message>
        <source>Save art to image file.</source>
        <translation>Bild in Datei speichern.</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;: %2</source>
        <translation>Datei &quot;%1&quot; kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Find lyric file.</source>
        <translation>Liedtextdatei suchen.</translation>
    </message>
    <message>
        <source>Lyric file</source>
        <translation>Liedtextdatei</translation>
    </message>
    <message>
        <source>Save lyric to text file.</source>
        <translation>Liedtext in Textdatei speichern.</translation>
    </message>
    <message>
        <source>You can only save numbers, &quot;.&quot; and &quot;/&quot; to &quot;Track #&quot;, &quot;Disc #&quot; and &quot;BPM&quot; mp4 tags frames!<byte value="xd"/>
This is standard limitation, so some tag data can&apos;t saved</source>
        <translation>In die MP4-Felder &quot;Titel-Nr.&quot;, &quot;CD-Nr.&quot; und &quot;BPM&quot; können nur Ziffern, &quot;.&quot; und &quot;/&quot; geschrieben werden!<byte value="xd"/>
Das ist eine Einschränkung des Standards, daher können manche Tag-Daten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Album Artist tag field was changed because option &quot;Always copy &quot;Artist&quot; data into &quot;Album Artist&quot; tag field&quot; or option &quot;Copy &quot;Artist&quot; data into &quot;Album Artist&quot; tag field if it is clear&quot; enabled in program options</source>
        <translation>Das Feld &quot;Albuminterpret&quot; wurde geändert, weil in den Programmoptionen &quot;Interpret immer in Albuminterpret kopieren&quot; oder &quot;Interpret in leeren Albuminterpret kopieren&quot; eingeschaltet ist</translation>
    </message>
    <message>
        <source>Album Artist tag field was changed to &quot;Various Artists&quot; because option &quot;Set &quot;Album Artist&quot; to &quot;Various Artists&quot; when &quot;Part of a compilation&quot; checked&quot; enabled in program options</source>
        <translation>Das Feld &quot;Albuminterpret&quot; wurde auf &quot;Various Artists&quot; gesetzt, weil in den Programmoptionen &quot;Albuminterpret bei Samplern auf Various Artists setzen&quot; eingeschaltet ist</translation>
    </message>
    <message>
        <source>Remove tag from file?</source>
        <translation>Tag aus der Datei entfernen?</translation>
    </message>
    <message>
        <source>Png file</source>
        <translation>PNG-Datei</translation>
    </message>
    <message>
        <source>Bitmap file</source>
        <translation>Bitmap-Datei</translation>
    </message>
    <message>
        <source>Gif file</source>
        <translation>GIF-Datei</translation>
    </message>
    <message>
        <source>Jpeg file</source>
        <translation>JPEG-Datei</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <source>Orig. Artist</source>
        <translation>Orig. Interpret</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Encoded by</source>
        <translation>Kodiert von</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Disc #</source>
        <translation>CD-Nr.</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Album Artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>Conductor</source>
        <translation>Dirigent</translation>
    </message>
    <message>
        <source>Lyricist</source>
        <translation>Texter</translation>
    </message>
    <message>
        <source>Original lyricist</source>
        <translation>Originaltexter</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Radio station name</source>
        <translation>Name des Radiosenders</translation>
    </message>
    <message>
        <source>File information webpage</source>
        <translation>Webseite mit Dateiinformationen</translation>
    </message>
    <message>
        <source>Artist webpage</source>
        <translation>Webseite des Interpreten</translation>
    </message>
    <message>
        <source>Audio source webpage</source>
        <translation>Webseite der Audioquelle</translation>
    </message>
    <message>
        <source>Radio station webpage</source>
        <translation>Webseite des Radiosenders</translation>
    </message>
    <message>
        <source>Buy CD webpage</source>
        <translation>Webseite zum Kauf der CD</translation>
    </message>
    <message>
        <source>ISRC #</source>
        <translation>ISRC</translation>
    </message>
    <message>
        <source>Catalog #</source>
        <translation>Katalog-Nr.</translation>
    </message>
    <message>
        <source>Remixed by</source>
        <translation>Remix von</translation>
    </message>
    <message>
        <source>Initial Key</source>
        <translation>Tonart</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>Gruppierung</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Release Time</source>
        <translation>Veröffentlichung</translation>
    </message>
    <message>
        <source>Podcast Category</source>
        <translation>Podcast-Kategorie</translation>
    </message>
    <message>
        <source>Podcast Description</source>
        <translation>Podcast-Beschreibung</translation>
    </message>
    <message>
        <source>Podcast ID</source>
        <translation>Podcast-ID</translation>
    </message>
    <message>
        <source>Podcast URL</source>
        <translation>Podcast-URL</translation>
    </message>
    <message>
        <source>Music/Video Kind</source>
        <translation>Medienart</translation>
    </message>
    <message>
        <source>Show Title</source>
        <translation>Sendung</translation>
    </message>
    <message>
        <source>Episode ID</source>
        <translation>Folgen-ID</translation>
    </message>
    <message>
        <source>Season Number</source>
        <translation>Staffel-Nr.</translation>
    </message>
    <message>
        <source>Episode Number</source>
        <translation>Folgen-Nr.</translation>
    </message>
    <message>
        <source>Sort Title</source>
        <translation>Sortierung Titel</translation>
    </message>
    <message>
        <source>Sort Artist</source>
        <translation>Sortierung Interpret</translation>
    </message>
    <message>
        <source>Sort Album Artist</source>
        <translation>Sortierung Albuminterpret</translation>
    </message>
    <message>
        <source>Sort Album</source>
        <translation>Sortierung Album</translation>
    </message>
    <message>
        <source>Sort Composer</source>
        <translation>Sortierung Komponist</translation>
    </message>
    <message>
        <source>Sort Show</source>
        <translation>Sortierung Sendung</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>Film</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Audiobook</source>
        <translation>Hörbuch</translation>
    </message>
    <message>
        <source>Whacked Bookmark</source>
        <translation>Lesezeichen (Whacked Bookmark)</translation>
    </message>
    <message>
        <source>Music Video</source>
        <translation>Musikvideo</translation>
    </message>
    <message>
        <source>Short Film</source>
        <translation>Kurzfilm</translation>
    </message>
    <message>
        <source>TV Show</source>
        <translation>Fernsehsendung</translation>
    </message>
    <message>
        <source>Booklet</source>
        <translation>Booklet</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Klingelton</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Close this window and open the file again to make the change again.</source>
        <translation>Schließen Sie dieses Fenster und öffnen Sie die Datei erneut, um die Änderung erneut vorzunehmen.</translation>
    </message>
</context>
<context>
    <name>TFormWebAlbumInformation</name>
    <message>
        <source>Album Information</source>
        <translation>Albuminformationen</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Nichts auswählen</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Datei entfernen</translation>
    </message>
    <message>
        <source>Song titles</source>
        <translation>Titel der Lieder</translation>
    </message>
    <message>
        <source>Track numbers</source>
        <translation>Titelnummern</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Label:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Compilation album</source>
        <translation>Sampler</translation>
    </message>
    <message>
        <source>&quot;Title - Orig. Artist&quot; format</source>
        <translation>Format &quot;Titel - Orig. Interpret&quot;</translation>
    </message>
    <message>
        <source>Save Discogs Catalog #</source>
        <translation>Discogs-Katalog-Nr. speichern</translation>
    </message>
    <message>
        <source>Save cover art into file tag</source>
        <translation>Cover in den Tag der Datei speichern</translation>
    </message>
    <message>
        <source>Save cover art to jpg</source>
        <translation>Cover als JPG speichern</translation>
    </message>
    <message>
        <source>Save review to text file</source>
        <translation>Rezension in Textdatei speichern</translation>
    </message>
    <message>
        <source>Apply Rename Action (normal CD):</source>
        <translation>Umbenennungsaktion anwenden (normale CD):</translation>
    </message>
    <message>
        <source>Apply Rename Action (compilation CD):</source>
        <translation>Umbenennungsaktion anwenden (Sampler):</translation>
    </message>
    <message>
        <source>Drag and drop cover art here</source>
        <translation>Cover hierher ziehen</translation>
    </message>
    <message>
        <source>&amp;Search for cover art</source>
        <translation>&amp;Cover suchen</translation>
    </message>
    <message>
        <source>Open &amp;Discogs cover art page</source>
        <translation>Cover-Seite bei &amp;Discogs öffnen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Write Tags</source>
        <translation>Tags &amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Hint: You can sort files/track titles by using drag and drop.</source>
        <translation>Tipp: Dateien und Titel lassen sich mit der Maus umsortieren.</translation>
    </message>
    <message>
        <source>View on Discogs</source>
        <translation>Bei Discogs ansehen</translation>
    </message>
    <message>
        <source>View on Amazon</source>
        <translation>Bei Amazon ansehen</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Picture: %1 x %2, %3</source>
        <translation>Bild: %1 x %2, %3</translation>
    </message>
    <message>
        <source>Loading cover art...</source>
        <translation>Cover wird geladen...</translation>
    </message>
    <message>
        <source>Discogs recently changed it API terms of use, so automatic cover art loading is now limited by 1000 per day, per application which is useless for Lyrano users. To get cover from Discogs, you need to click on “Open Discogs cover art page” label at the bottom near help button, this will open Discogs page with cover art for this release so you can drag and drop it into Cover Art box in Lyrano.</source>
        <translation>Discogs hat seine API-Bedingungen geändert: Cover dürfen nur noch 1000 Mal am Tag je Programm automatisch geladen werden, was für Lyrano-Nutzer nicht reicht. Für ein Cover von Discogs klicken Sie unten neben der Hilfe auf „Cover-Seite bei Discogs öffnen“; die Seite mit dem Cover dieser Veröffentlichung öffnet sich, und Sie ziehen das Bild in das Cover-Feld von Lyrano.</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>File: %1 already exists. Overwrite it?</source>
        <translation>Datei: %1 gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Compilation disc?</source>
        <translation>Sampler?</translation>
    </message>
    <message>
        <source>Writing tags...</source>
        <translation>Tags werden geschrieben...</translation>
    </message>
    <message>
        <source>Title not found!</source>
        <translation>Titel nicht gefunden!</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>Datei nicht gefunden!</translation>
    </message>
    <message>
        <source>The review has %1 characters: this box shows the first %2 of them and cannot be changed; the whole review is written.</source>
        <translation>Die Rezension hat %1 Zeichen: Dieses Feld zeigt die ersten %2 davon und kann nicht geändert werden; geschrieben wird die ganze Rezension.</translation>
    </message>
</context>
<context>
    <name>TFormWebImport</name>
    <message>
        <source>Nothing was found!</source>
        <translation>Nichts gefunden!</translation>
    </message>
    <message>
        <source>Remove some search words and try again.</source>
        <translation>Entfernen Sie einige Suchwörter und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Load Album Titles from Web</source>
        <translation>Albumtitel aus dem Web laden</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Search in:</source>
        <translation>Suchen in:</translation>
    </message>
    <message>
        <source>Search only master releases on Discogs</source>
        <translation>Bei Discogs nur Master-Veröffentlichungen suchen</translation>
    </message>
    <message>
        <source>Do the classical &amp;music Amazon search (by album name only)</source>
        <translation>&amp;Klassik-Suche bei Amazon ausführen (nur nach Albumname)</translation>
    </message>
    <message>
        <source>&amp;Search!</source>
        <translation>&amp;Suchen!</translation>
    </message>
    <message>
        <source>Load &amp;Next Results Page</source>
        <translation>&amp;Nächste Ergebnisseite laden</translation>
    </message>
    <message>
        <source>&amp;Load All Albums Tracks</source>
        <translation>Titel aller Alben &amp;laden</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>An&amp;halten</translation>
    </message>
    <message>
        <source>Load &amp;Album!</source>
        <translation>Al&amp;bum laden!</translation>
    </message>
    <message>
        <source>Load S&amp;elected Album Tracks</source>
        <translation>&amp;Titel der ausgewählten Alben laden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Discogs</source>
        <translation>Discogs</translation>
    </message>
    <message>
        <source>Cover Art</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>Amazon</source>
        <translation>Amazon</translation>
    </message>
    <message>
        <source>Hint: Select album from list and press &quot;Load Album!&quot; button.</source>
        <translation>Tipp: Album aus der Liste wählen und &quot;Album laden!&quot; drücken.</translation>
    </message>
    <message>
        <source>Load tracks info for album</source>
        <translation>Titelinformationen des Albums laden</translation>
    </message>
    <message>
        <source>[selected files: %1, selected files time: %2]</source>
        <translation>[ausgewählte Dateien: %1, Dauer der ausgewählten Dateien: %2]</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Suche läuft...</translation>
    </message>
    <message>
        <source>The search address could not be made.</source>
        <translation>Die Suchadresse konnte nicht gebildet werden.</translation>
    </message>
    <message>
        <source>The reply of the service could not be read.</source>
        <translation>Die Antwort des Dienstes konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Some information was found. However, it does not contain any track information.<byte value="xd"/>
Therefore, nothing is shown.</source>
        <translation>Es wurden Angaben gefunden. Sie enthalten aber keine Titelinformationen.<byte value="xd"/>
Deshalb wird nichts angezeigt.</translation>
    </message>
    <message>
        <source>You need to set correct Amazon AWS keys in Lyrano options!<byte value="xd"/>
Or disable &quot;Use my own Amazon AWS Keys&quot;.</source>
        <translation>Bitte tragen Sie gültige Amazon-AWS-Schlüssel in den Lyrano-Optionen ein!<byte value="xd"/>
Oder schalten Sie &quot;Eigene Amazon-AWS-Schlüssel verwenden&quot; aus.</translation>
    </message>
    <message>
        <source>The track list of this album could not be read.</source>
        <translation>Die Titelliste dieses Albums konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The track list of this album could not be loaded.</source>
        <translation>Die Titelliste dieses Albums konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Searching Amazon needs Amazon AWS keys of your own.<byte value="xd"/>
Tick &quot;Use my own Amazon AWS Keys&quot; on the &quot;Advanced&quot; page of the options and enter your Access Key ID, Secret Access Key and Associate Tag.</source>
        <translation>Für die Suche bei Amazon brauchen Sie eigene Amazon-AWS-Schlüssel.<byte value="xd"/>
Kreuzen Sie auf der Seite &quot;Erweitert&quot; der Optionen &quot;Eigene Amazon-AWS-Schlüssel verwenden&quot; an und geben Sie Ihre Zugriffsschlüssel-ID, Ihren geheimen Zugriffsschlüssel und Ihr Partner-Tag (Associate Tag) ein.</translation>
    </message>
    <message>
        <source>Searching Discogs needs a Discogs consumer key and consumer secret of your own (register an application on the Discogs web site, under Settings, Developers).<byte value="xd"/>
Enter them on the &quot;Web Import&quot; page of the options.</source>
        <translation>Für die Suche bei Discogs brauchen Sie einen eigenen Discogs-Consumer-Key und ein eigenes Consumer-Secret (registrieren Sie dazu auf der Discogs-Website unter Settings, Developers eine Anwendung).<byte value="xd"/>
Tragen Sie beide auf der Seite &quot;Web-Import&quot; der Optionen ein.</translation>
    </message>
    <message>
        <source>The address is neither http nor https.</source>
        <translation>Die Adresse ist weder http noch https.</translation>
    </message>
    <message>
        <source>The address holds a malformed escape: %1</source>
        <translation>Die Adresse enthält eine fehlerhafte Maskierung: %1</translation>
    </message>
    <message>
        <source>Please set time and(or) time zone of your system to correct values, otherwise this function will not work!</source>
        <translation>Bitte stellen Sie Uhrzeit und/oder Zeitzone Ihres Systems richtig ein, sonst funktioniert diese Funktion nicht!</translation>
    </message>
    <message>
        <source>No answer from the server.</source>
        <translation>Keine Antwort vom Server.</translation>
    </message>
    <message>
        <source>View on Discogs</source>
        <translation>Bei Discogs ansehen</translation>
    </message>
    <message>
        <source>Total %1 tracks</source>
        <translation>Insgesamt %1 Titel</translation>
    </message>
    <message>
        <source>Error loading titles</source>
        <translation>Fehler beim Laden der Titel</translation>
    </message>
    <message>
        <source>Buy this CD for %1</source>
        <translation>Diese CD für %1 kaufen</translation>
    </message>
</context>
<context>
    <name>TFormWizardProgress</name>
    <message>
        <source>Working. Please Wait...</source>
        <translation>Wird bearbeitet. Bitte warten...</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
</context>
<context>
    <name>TGeneralPage</name>
    <message>
        <source>System options</source>
        <translation>Systemoptionen</translation>
    </message>
    <message>
        <source>Integrate Lyrano into shell</source>
        <translation>Lyrano in den Dateimanager einbinden</translation>
    </message>
    <message>
        <source>Don&apos;t close tag editor window on error</source>
        <translation>Tag-Editor bei Fehlern nicht schließen</translation>
    </message>
    <message>
        <source>Don&apos;t change file timestamp on saving tags</source>
        <translation>Zeitstempel der Datei beim Speichern nicht ändern</translation>
    </message>
    <message>
        <source>Don&apos;t rename file if file with this name already exists</source>
        <translation>Nicht umbenennen, wenn es eine Datei mit diesem Namen schon gibt</translation>
    </message>
    <message>
        <source>Check for Lyrano updates automatically </source>
        <translation>Automatisch nach Lyrano-Updates suchen </translation>
    </message>
    <message>
        <source>Also check for beta versions</source>
        <translation>Auch Betaversionen berücksichtigen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>Capitalize options:</source>
        <translation>Großschreibung:</translation>
    </message>
    <message>
        <source>Interface font:</source>
        <translation>Schriftart der Oberfläche:</translation>
    </message>
    <message>
        <source>Override OS font size</source>
        <translation>Eigene Schriftgröße verwenden</translation>
    </message>
    <message>
        <source>Default start folder</source>
        <translation>Startordner</translation>
    </message>
    <message>
        <source>Folder from previous session</source>
        <translation>Ordner der letzten Sitzung</translation>
    </message>
    <message>
        <source>Specific folder:</source>
        <translation>Bestimmter Ordner:</translation>
    </message>
    <message>
        <source>Select a folder:</source>
        <translation>Ordner wählen:</translation>
    </message>
    <message>
        <source> /Don&apos;t work in portable version!</source>
        <translation> /In der portablen Version nicht verfügbar!</translation>
    </message>
</context>
<context>
    <name>THelpCommands</name>
    <message>
        <source>The help pages are not installed.</source>
        <translation>Die Hilfeseiten sind nicht installiert.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Lyrano Help</source>
        <translation>Lyrano-Hilfe</translation>
    </message>
    <message>
        <source>Lyrano Keyboard Shortcuts</source>
        <translation>Lyrano-Tastenkürzel</translation>
    </message>
    <message>
        <source>Lyrano File List Overview</source>
        <translation>Überblick über die Dateiliste</translation>
    </message>
    <message>
        <source>Lyrano FAQ</source>
        <translation>Lyrano FAQ</translation>
    </message>
    <message>
        <source>Visit Lyrano Web Site</source>
        <translation>Lyrano-Website besuchen</translation>
    </message>
    <message>
        <source>Check for Lyrano Updates...</source>
        <translation>Nach Lyrano-Updates suchen...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>New Lyrano version is available. Download it now?</source>
        <translation>Eine neue Lyrano-Version ist verfügbar. Jetzt herunterladen?</translation>
    </message>
    <message>
        <source>There is no new Lyrano versions available.</source>
        <translation>Es ist keine neue Lyrano-Version verfügbar.</translation>
    </message>
    <message>
        <source>The keys of the main window&apos;s commands, menu by menu, as this copy of Lyrano has them, and then the keys the windows take themselves.</source>
        <translation>Die Tasten der Befehle des Hauptfensters, Menü für Menü, wie diese Lyrano-Kopie sie hat, und danach die Tasten, die die Fenster selbst annehmen.</translation>
    </message>
    <message>
        <source>Other keys</source>
        <translation>Weitere Tasten</translation>
    </message>
    <message>
        <source>No program could open the help page %1.</source>
        <translation>Kein Programm konnte die Hilfeseite %1 öffnen.</translation>
    </message>
</context>
<context>
    <name>TLyranoColorPicker</name>
    <message>
        <source>More colors...</source>
        <translation>Weitere Farben...</translation>
    </message>
</context>
<context>
    <name>TLyranoColorPickerForm</name>
    <message>
        <source>More colors...</source>
        <translation>Weitere Farben...</translation>
    </message>
</context>
<context>
    <name>TMainRenameCommands</name>
    <message>
        <source>Rename Folder</source>
        <translation>Ordner umbenennen</translation>
    </message>
    <message>
        <source>Edit File/Folder Name</source>
        <translation>Datei-/Ordnernamen bearbeiten</translation>
    </message>
    <message>
        <source>Manage Actions...</source>
        <translation>Aktionen verwalten...</translation>
    </message>
    <message>
        <source>Rename Actions</source>
        <translation>Umbenennungsaktionen</translation>
    </message>
    <message>
        <source>Rename &amp;Actions</source>
        <translation>Umbenennungsa&amp;ktionen</translation>
    </message>
    <message>
        <source>You are trying to create more than one file with the same name in a folder. 
Because of this, some files cannot be renamed.</source>
        <translation>Sie versuchen, mehrere Dateien mit demselben Namen in einem Ordner anzulegen. 
Deshalb können einige Dateien nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>Do you want that Lyrano select only not renamed files?</source>
        <translation>Soll Lyrano nur die nicht umbenannten Dateien auswählen?</translation>
    </message>
    <message>
        <source>First fill in the &quot;File name mask&quot;!</source>
        <translation>Bitte zuerst die &quot;Dateinamensmaske&quot; ausfüllen!</translation>
    </message>
</context>
<context>
    <name>TMainTagCommands</name>
    <message>
        <source>Copy Tag</source>
        <translation>Tag kopieren</translation>
    </message>
    <message>
        <source>Paste Tag</source>
        <translation>Tag einfügen</translation>
    </message>
    <message>
        <source>Paste Tag to All Selected Files</source>
        <translation>Tag in alle ausgewählten Dateien einfügen</translation>
    </message>
</context>
<context>
    <name>TMultiFileTagPanel</name>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>lower</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>UPPER</source>
        <translation>GROSS</translation>
    </message>
    <message>
        <source>Capitalize First Letter</source>
        <translation>Jedes Wort Groß</translation>
    </message>
    <message>
        <source>Capitalize first word</source>
        <translation>Erstes Wort groß</translation>
    </message>
    <message>
        <source>Save Tags</source>
        <translation>Tags speichern</translation>
    </message>
    <message>
        <source>Remove Tags</source>
        <translation>Tags entfernen</translation>
    </message>
    <message>
        <source>Copy from Focused File</source>
        <translation>Aus fokussierter Datei übernehmen</translation>
    </message>
    <message>
        <source>Edit All Supported Tag Fields</source>
        <translation>Alle unterstützten Tag-Felder bearbeiten</translation>
    </message>
</context>
<context>
    <name>TMusicFilesList</name>
    <message numerus="yes">
        <source>Move %n file(s) or folder(s) to the trash?</source>
        <translation>
            <numerusform>%n Datei oder Ordner in den Papierkorb verschieben?</numerusform>
            <numerusform>%n Dateien oder Ordner in den Papierkorb verschieben?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n file(s) or folder(s) permanently? They will not go to the trash.</source>
        <translation>
            <numerusform>%n Datei oder Ordner endgültig löschen? Sie kommen nicht in den Papierkorb.</numerusform>
            <numerusform>%n Dateien oder Ordner endgültig löschen? Sie kommen nicht in den Papierkorb.</numerusform>
        </translation>
    </message>
    <message>
        <source>These files or folders could not be deleted:</source>
        <translation>Diese Dateien oder Ordner konnten nicht gelöscht werden:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists in %2.</source>
        <translation>&quot;%1&quot; gibt es bereits in %2.</translation>
    </message>
    <message>
        <source>Nothing is overwritten: skip this one, or keep both under a new name?</source>
        <translation>Es wird nichts überschrieben: diese Datei überspringen oder beide unter neuem Namen behalten?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Moving files...</source>
        <translation>Dateien werden verschoben...</translation>
    </message>
    <message>
        <source>Copying files...</source>
        <translation>Dateien werden kopiert...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>These files or folders could not be copied or moved:</source>
        <translation>Diese Dateien oder Ordner konnten nicht kopiert oder verschoben werden:</translation>
    </message>
    <message>
        <source>A folder cannot be moved into itself or into one of its own folders.</source>
        <translation>Ein Ordner kann nicht in sich selbst oder in einen seiner Unterordner verschoben werden.</translation>
    </message>
    <message>
        <source>Move %1 file(s) to: %2</source>
        <translation>%1 Datei(en) verschieben nach: %2</translation>
    </message>
    <message>
        <source>Copy %1 file(s) to: %2</source>
        <translation>%1 Datei(en) kopieren nach: %2</translation>
    </message>
    <message>
        <source>More...</source>
        <translation>Weitere...</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Composer</source>
        <translation>Komponist</translation>
    </message>
    <message>
        <source>Orig. Artist</source>
        <translation>Orig. Interpret</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Cover Art</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Encoded by</source>
        <translation>Kodiert von</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Encoder</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>Disc #</source>
        <translation>CD-Nr.</translation>
    </message>
    <message>
        <source>Album Artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>Conductor</source>
        <translation>Dirigent</translation>
    </message>
    <message>
        <source>ISRC #</source>
        <translation>ISRC</translation>
    </message>
    <message>
        <source>Catalog #</source>
        <translation>Katalog-Nr.</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Subfolder</source>
        <translation>Unterordner</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Sampler</translation>
    </message>
    <message>
        <source>Remixed by</source>
        <translation>Remix von</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>Gruppierung</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Release Time</source>
        <translation>Veröffentlichung</translation>
    </message>
    <message>
        <source>Lyricist</source>
        <translation>Texter</translation>
    </message>
    <message>
        <source>File Ext.</source>
        <translation>Dateiendung</translation>
    </message>
    <message>
        <source>Initial Key</source>
        <translation>Tonart</translation>
    </message>
    <message>
        <source>Sort Title</source>
        <translation>Sortierung Titel</translation>
    </message>
    <message>
        <source>Sort Artist</source>
        <translation>Sortierung Interpret</translation>
    </message>
    <message>
        <source>Sort Album Artist</source>
        <translation>Sortierung Albuminterpret</translation>
    </message>
    <message>
        <source>Sort Album</source>
        <translation>Sortierung Album</translation>
    </message>
    <message>
        <source>Sort Composer</source>
        <translation>Sortierung Komponist</translation>
    </message>
    <message>
        <source>Sort Show</source>
        <translation>Sortierung Sendung</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Geändert am</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>Erstellt am</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <translation>Bittiefe</translation>
    </message>
    <message>
        <source>Cover Size</source>
        <translation>Cover-Größe</translation>
    </message>
    <message>
        <source>Cover Dimensions</source>
        <translation>Cover-Abmessungen</translation>
    </message>
    <message>
        <source>Cover Format</source>
        <translation>Cover-Format</translation>
    </message>
    <message>
        <source>Tag Version</source>
        <translation>Tag-Version</translation>
    </message>
    <message>
        <source>not a file or folder</source>
        <translation>keine Datei und kein Ordner</translation>
    </message>
    <message>
        <source>A folder cannot be put into itself.</source>
        <translation>Ein Ordner kann nicht in sich selbst gelegt werden.</translation>
    </message>
    <message>
        <source>copied, but the original could not be removed: %1</source>
        <translation>kopiert, aber das Original konnte nicht entfernt werden: %1</translation>
    </message>
    <message>
        <source>There is no trash folder to move it to.</source>
        <translation>Es gibt keinen Papierkorb, in den es verschoben werden könnte.</translation>
    </message>
    <message>
        <source>The file could not be deleted.</source>
        <translation>Die Datei konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Can&apos;t rename file or folder %1. Error message: %2</source>
        <translation>Datei oder Ordner %1 kann nicht umbenannt werden. Fehlermeldung: %2</translation>
    </message>
</context>
<context>
    <name>TMusicFilesModel</name>
    <message numerus="yes">
        <source>%n file(s) or folder(s) could not be read:</source>
        <translation>
            <numerusform>%n Datei oder Ordner konnte nicht gelesen werden:</numerusform>
            <numerusform>%n Dateien oder Ordner konnten nicht gelesen werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... und %n weitere.</numerusform>
            <numerusform>... und %n weitere.</numerusform>
        </translation>
    </message>
    <message>
        <source>This file could not be read:</source>
        <translation>Diese Datei konnte nicht gelesen werden:</translation>
    </message>
    <message>
        <source>Cannot open folder: %1</source>
        <translation>Ordner kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Cannot read folder: %1</source>
        <translation>Ordner kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Folder &quot;%1&quot; not found</source>
        <translation>Ordner &quot;%1&quot; nicht gefunden</translation>
    </message>
    <message>
        <source>Its row in the file list has been read again and shows the file as it is now: make the change again.</source>
        <translation>Die Zeile der Datei in der Dateiliste wurde neu gelesen und zeigt die Datei, wie sie jetzt ist: Nehmen Sie die Änderung erneut vor.</translation>
    </message>
    <message>
        <source>Searching for files...</source>
        <translation>Dateien werden gesucht...</translation>
    </message>
    <message>
        <source>Initialization error</source>
        <translation>Fehler beim Initialisieren</translation>
    </message>
</context>
<context>
    <name>TOnlineCommands</name>
    <message>
        <source>Load Album Titles from Freedb</source>
        <translation>Albumtitel von Freedb laden</translation>
    </message>
    <message>
        <source>Load Album Titles from Amazon, Discogs and tracktype</source>
        <translation>Albumtitel von Amazon, Discogs und tracktype laden</translation>
    </message>
    <message>
        <source>Load Folder Album Titles from Freedb</source>
        <translation>Albumtitel des Ordners von Freedb laden</translation>
    </message>
    <message>
        <source>Load Folder Album Titles from Amazon, Discogs and tracktype</source>
        <translation>Albumtitel des Ordners von Amazon, Discogs und tracktype laden</translation>
    </message>
    <message>
        <source>Please enter freedb server in &quot;Freedb options&quot;!</source>
        <translation>Bitte einen Freedb-Server in den &quot;Freedb-Optionen&quot; angeben!</translation>
    </message>
    <message>
        <source>Please enter your e-mail address in &quot;Freedb options&quot;!</source>
        <translation>Bitte Ihre E-Mail-Adresse in den &quot;Freedb-Optionen&quot; angeben!</translation>
    </message>
    <message>
        <source>Freedb hint.</source>
        <translation>Freedb-Hinweis.</translation>
    </message>
    <message>
        <source>To use this function you need to select a list of files from only a single album/CD, and the files must be in the same sequence as the original album/CD.</source>
        <translation>Für diese Funktion müssen Sie die Dateien genau eines Albums bzw. einer CD auswählen, in derselben Reihenfolge wie auf dem Original.</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
</context>
<context>
    <name>TOptionsCommands</name>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Customize Toolbars and Shortcuts</source>
        <translation>Symbolleisten und Tastenkürzel anpassen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
<context>
    <name>TPlayerCommands</name>
    <message>
        <source>m3u play list files (*.m3u)</source>
        <translation>M3U-Wiedergabelisten (*.m3u)</translation>
    </message>
    <message>
        <source>m3u8 Unicode play list files (*.m3u8)</source>
        <translation>M3U8-Unicode-Wiedergabelisten (*.m3u8)</translation>
    </message>
    <message>
        <source>Save Selected Files to Playlist</source>
        <translation>Ausgewählte Dateien als Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Quick Save Playlist (Selected Files)</source>
        <translation>Wiedergabeliste schnell speichern (ausgewählte Dateien)</translation>
    </message>
    <message>
        <source>Save All Files to Playlist</source>
        <translation>Alle Dateien als Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Quick Save Playlist (All Files)</source>
        <translation>Wiedergabeliste schnell speichern (alle Dateien)</translation>
    </message>
    <message>
        <source>Play File</source>
        <translation>Datei abspielen</translation>
    </message>
    <message>
        <source>Play Selected Files</source>
        <translation>Ausgewählte Dateien abspielen</translation>
    </message>
    <message>
        <source>Play Files in Folder</source>
        <translation>Dateien des Ordners abspielen</translation>
    </message>
    <message>
        <source>Play in Winamp</source>
        <translation>Im Player abspielen</translation>
    </message>
    <message>
        <source>Add to Winamp Playlist</source>
        <translation>Zur Wiedergabeliste des Players hinzufügen</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Play Selection</source>
        <translation>Auswahl abspielen</translation>
    </message>
    <message>
        <source>Add Selection to Playlist</source>
        <translation>Auswahl zur Wiedergabeliste hinzufügen</translation>
    </message>
    <message>
        <source>Clear Playlist</source>
        <translation>Wiedergabeliste leeren</translation>
    </message>
    <message>
        <source>Run Winamp</source>
        <translation>Player starten</translation>
    </message>
    <message>
        <source>Close Winamp</source>
        <translation>Player beenden</translation>
    </message>
    <message>
        <source>Play&amp;list</source>
        <translation>Wieder&amp;gabeliste</translation>
    </message>
    <message>
        <source>Winamp control</source>
        <translation>Player-Steuerung</translation>
    </message>
    <message>
        <source>No music player answers on the session bus.</source>
        <translation>Auf dem Sitzungsbus antwortet kein Musik-Player.</translation>
    </message>
    <message>
        <source>The music player does not offer this command.</source>
        <translation>Der Musik-Player bietet diesen Befehl nicht an.</translation>
    </message>
    <message>
        <source>The music player did not answer.</source>
        <translation>Der Musik-Player hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>Save selected files to .M3U playlist</source>
        <translation>Ausgewählte Dateien als .M3U-Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Save all files to .M3U playlist</source>
        <translation>Alle Dateien als .M3U-Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Failed to save file: %1<byte value="xd"/>
%2</source>
        <translation>Datei konnte nicht gespeichert werden: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The music player cannot add files to its playlist: it can only play them, and what it plays now stops.<byte value="xd"/>
Play them now?</source>
        <translation>Der Musik-Player kann keine Dateien zu seiner Wiedergabeliste hinzufügen: Er kann sie nur abspielen, und was er gerade spielt, endet.<byte value="xd"/>
Jetzt abspielen?</translation>
    </message>
    <message>
        <source>Please enter play list name in &quot;Quick save playlist&quot; options.</source>
        <translation>Bitte in den Optionen unter &quot;Wiedergabeliste schnell speichern&quot; einen Namen angeben.</translation>
    </message>
    <message>
        <source>Folder: %1<byte value="xd"/>
does not exists, please enter correct playlists folder or clear it to save playlist into files folder.</source>
        <translation>Ordner: %1<byte value="xd"/>
existiert nicht. Bitte geben Sie einen gültigen Ordner für Wiedergabelisten an, oder leeren Sie das Feld, um die Wiedergabeliste im Ordner der Dateien zu speichern.</translation>
    </message>
    <message>
        <source>File: %1 already exists. Overwrite it?</source>
        <translation>Datei: %1 gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Playlist &quot;%1&quot; successfully saved!</source>
        <translation>Wiedergabeliste &quot;%1&quot; wurde gespeichert!</translation>
    </message>
    <message>
        <source>Music player not found: %1 Please select music player in &quot;program options&quot; setup, or clear player field to use the default player.</source>
        <translation>Musik-Player nicht gefunden: %1 Bitte in den Programmoptionen einen Player wählen oder das Feld leeren, um den Standard-Player zu verwenden.</translation>
    </message>
    <message>
        <source>Winamp file not found. Please use setup in &quot;Program options&quot;.</source>
        <translation>Player-Programm nicht gefunden. Bitte richten Sie es in den &quot;Programmoptionen&quot; ein.</translation>
    </message>
    <message>
        <source>Playlist Configuration</source>
        <translation>Einstellungen der Wiedergabeliste</translation>
    </message>
    <message>
        <source>Player Control</source>
        <translation>Player-Steuerung</translation>
    </message>
    <message>
        <source>No program is set up to play &quot;%1&quot;. Please select music player in &quot;program options&quot; setup.</source>
        <translation>Kein Programm ist zum Abspielen von &quot;%1&quot; eingerichtet. Bitte wählen Sie in den &quot;Programmoptionen&quot; einen Musik-Player.</translation>
    </message>
    <message>
        <source>There is no private temporary folder for the playlist.</source>
        <translation>Es gibt keinen privaten temporären Ordner für die Wiedergabeliste.</translation>
    </message>
</context>
<context>
    <name>TPlayersPage</name>
    <message>
        <source>Select players for your files here</source>
        <translation>Hier wählen Sie die Player für Ihre Dateien</translation>
    </message>
    <message>
        <source>Music player:</source>
        <translation>Musik-Player:</translation>
    </message>
    <message>
        <source>Winamp 2.x:</source>
        <translation>Gesteuerter Player:</translation>
    </message>
    <message>
        <source>Use as music player</source>
        <translation>Als Musik-Player verwenden</translation>
    </message>
    <message>
        <source>Use as Winamp 2.x</source>
        <translation>Als gesteuerten Player verwenden</translation>
    </message>
    <message>
        <source>Running players:</source>
        <translation>Laufende Player:</translation>
    </message>
</context>
<context>
    <name>TPlaylistsPage</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Default playlist name:</source>
        <translation>Standardname der Wiedergabeliste:</translation>
    </message>
    <message>
        <source>Add EXTINF information into playlist</source>
        <translation>EXTINF-Angaben in die Wiedergabeliste schreiben</translation>
    </message>
    <message>
        <source>EXTINF mask:</source>
        <translation>EXTINF-Maske:</translation>
    </message>
    <message>
        <source>Save full file path into playlist</source>
        <translation>Vollständige Dateipfade in die Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Quick save playlist</source>
        <translation>Wiedergabeliste schnell speichern</translation>
    </message>
    <message>
        <source>Selected files playlist name:</source>
        <translation>Name für ausgewählte Dateien:</translation>
    </message>
    <message>
        <source>All files playlist name:</source>
        <translation>Name für alle Dateien:</translation>
    </message>
    <message>
        <source>Possible file name variables: %1 - artist, %2 - album, %3 - year,
%4 - genre, %f - file folder name, %aa - album artist, plus
you can use &quot;\&quot; to create folders.</source>
        <translation>Mögliche Variablen: %1 - Interpret, %2 - Album, %3 - Jahr,
%4 - Genre, %f - Name des Dateiordners, %aa - Albuminterpret;
mit &quot;\&quot; werden Ordner angelegt.</translation>
    </message>
    <message>
        <source>Select a folder:</source>
        <translation>Ordner wählen:</translation>
    </message>
    <message>
        <source>Playlists folder:
(leave blank to use files folder)</source>
        <translation>Ordner der Wiedergabelisten:
(leer lassen, um den Ordner der Dateien zu verwenden)</translation>
    </message>
    <message>
        <source>Show save message</source>
        <translation>Meldung nach dem Speichern anzeigen</translation>
    </message>
</context>
<context>
    <name>TRenamePanel</name>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Replace spaces with underscores</source>
        <translation>Leerzeichen durch Unterstriche ersetzen</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>&amp;Mask Editor</source>
        <translation>&amp;Maskeneditor</translation>
    </message>
    <message>
        <source>File name mask:</source>
        <translation>Dateinamensmaske:</translation>
    </message>
    <message>
        <source>Result preview:</source>
        <translation>Vorschau des Ergebnisses:</translation>
    </message>
    <message>
        <source>Rename variables:</source>
        <translation>Variablen zum Umbenennen:</translation>
    </message>
    <message>
        <source>%1 - Artist
%2 - Title
%3 - Album
%4 - Year
%5 - Genre</source>
        <translation>%1 - Interpret
%2 - Titel
%3 - Album
%4 - Jahr
%5 - Genre</translation>
    </message>
    <message>
        <source>%6 - Track #
%7 - File name
%8 - File number
%9 - Comment
%0 - Bitrate</source>
        <translation>%6 - Titel-Nr.
%7 - Dateiname
%8 - Dateinummer
%9 - Kommentar
%0 - Bitrate</translation>
    </message>
    <message>
        <source>%t - Play time
%b - BPM
%# - Disc #
%aa - Album Artist
%co - Conductor</source>
        <translation>%t - Spieldauer
%b - BPM
%# - CD-Nr.
%aa - Albuminterpret
%co - Dirigent</translation>
    </message>
    <message>
        <source>Also you may use any text. Example: %1 - %3 (%2 ). If file does 
not contain tag it can&apos;t be renamed. To create folder structure 
use &apos;/&apos; or &apos;\&apos;. Example: %1/%2.</source>
        <translation>Sie können auch beliebigen Text verwenden. Beispiel: %1 - %3 (%2 ). Eine Datei ohne 
Tag kann nicht umbenannt werden. Um eine Ordnerstruktur anzulegen, 
verwenden Sie &apos;/&apos; oder &apos;\&apos;. Beispiel: %1/%2.</translation>
    </message>
</context>
<context>
    <name>TRenameStringsPage</name>
    <message>
        <source>Words replacements</source>
        <translation>Wortersetzungen</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Always keep case of these words</source>
        <translation>Schreibung dieser Wörter immer beibehalten</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Hinzufügen...</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles leeren</translation>
    </message>
</context>
<context>
    <name>TTagEditorCommands</name>
    <message>
        <source>Edit File Tag</source>
        <translation>Tag der Datei bearbeiten</translation>
    </message>
    <message>
        <source>Edit Tag in Selected Files</source>
        <translation>Tag der ausgewählten Dateien bearbeiten</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
</context>
<context>
    <name>TTagsPage</name>
    <message>
        <source>Tags options</source>
        <translation>Tag-Optionen</translation>
    </message>
    <message>
        <source>Always copy &quot;Artist&quot; data into &quot;Album Artist&quot; tag field</source>
        <translation>Interpret immer in Albuminterpret kopieren</translation>
    </message>
    <message>
        <source>Copy &quot;Artist&quot; data into &quot;Album Artist&quot; tag field if it is clear</source>
        <translation>Interpret in leeren Albuminterpret kopieren</translation>
    </message>
    <message>
        <source>Set &quot;Album Artist&quot; to &quot;Various Artists&quot; when &quot;Compilation&quot; checked</source>
        <translation>Albuminterpret bei Samplern auf &quot;Various Artists&quot; setzen</translation>
    </message>
    <message>
        <source>Rewrite file if it tag padding size is more than the maximum limit</source>
        <translation>Datei neu schreiben, wenn der Füllbereich des Tags die Grenze übersteigt</translation>
    </message>
    <message>
        <source>Maximum tag padding size in KB:</source>
        <translation>Größter Füllbereich des Tags in KB:</translation>
    </message>
    <message>
        <source>ID3v2 tags options</source>
        <translation>ID3v2-Optionen</translation>
    </message>
    <message>
        <source>Always save ID3v2 tags in Unicode</source>
        <translation>ID3v2-Tags immer in Unicode speichern</translation>
    </message>
    <message>
        <source>Save ID3v2 tags in ASCII even if it is contain Unicode</source>
        <translation>ID3v2-Tags auch mit Unicode-Zeichen in ASCII speichern</translation>
    </message>
    <message>
        <source>Tags cover art resizing</source>
        <translation>Cover in Tags verkleinern</translation>
    </message>
    <message>
        <source>Resize big cover art when adding it to tags</source>
        <translation>Große Cover beim Einfügen in Tags verkleinern</translation>
    </message>
    <message>
        <source>Maximum dimension:</source>
        <translation>Größte Seitenlänge:</translation>
    </message>
    <message>
        <source>Jpeg quality:</source>
        <translation>JPEG-Qualität:</translation>
    </message>
    <message>
        <source>Convert files cover art to jpeg</source>
        <translation>Cover der Dateien in JPEG umwandeln</translation>
    </message>
</context>
<context>
    <name>TToolCommands</name>
    <message>
        <source>Format Track # to x</source>
        <translation>Titel-Nr. als x</translation>
    </message>
    <message>
        <source>Format Track # to 0x</source>
        <translation>Titel-Nr. als 0x</translation>
    </message>
    <message>
        <source>Format Track # to 00x</source>
        <translation>Titel-Nr. als 00x</translation>
    </message>
    <message>
        <source>Format Track # to xx/xx</source>
        <translation>Titel-Nr. als xx/xx</translation>
    </message>
    <message>
        <source>Format Track # to xx</source>
        <translation>Titel-Nr. als xx</translation>
    </message>
    <message>
        <source>Auto Fill Track #</source>
        <translation>Titel-Nr. automatisch füllen</translation>
    </message>
    <message>
        <source>Auto Fill Episode #</source>
        <translation>Folgen-Nr. automatisch füllen</translation>
    </message>
    <message>
        <source>Format &quot;The Artist&quot; to &quot;Artist, The&quot;</source>
        <translation>&quot;The Artist&quot; als &quot;Artist, The&quot;</translation>
    </message>
    <message>
        <source>Format &quot;Artist, The&quot; to &quot;The Artist&quot;</source>
        <translation>&quot;Artist, The&quot; als &quot;The Artist&quot;</translation>
    </message>
    <message>
        <source>Remove Leading &quot;The&quot; from Artist Field</source>
        <translation>Führendes &quot;The&quot; aus dem Interpreten entfernen</translation>
    </message>
    <message>
        <source>Format Artist Field from &quot;Name Surname&quot; to &quot;Surname, Name&quot; </source>
        <translation>Interpret von &quot;Vorname Nachname&quot; in &quot;Nachname, Vorname&quot; </translation>
    </message>
    <message>
        <source>Format Artist Field from &quot;Surname, Name&quot; to &quot;Name Surname&quot;</source>
        <translation>Interpret von &quot;Nachname, Vorname&quot; in &quot;Vorname Nachname&quot;</translation>
    </message>
    <message>
        <source>Artist &lt;-&gt; Title</source>
        <translation>Interpret &lt;-&gt; Titel</translation>
    </message>
    <message>
        <source>Artist &lt;-&gt; Album</source>
        <translation>Interpret &lt;-&gt; Album</translation>
    </message>
    <message>
        <source>Album &lt;-&gt; Title</source>
        <translation>Album &lt;-&gt; Titel</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert...</translation>
    </message>
    <message>
        <source>Copy Text from One Tag Field to Another</source>
        <translation>Text von einem Tag-Feld in ein anderes kopieren</translation>
    </message>
    <message>
        <source>Remove Trailing Spaces from All Tag Fields</source>
        <translation>Nachgestellte Leerzeichen aus allen Tag-Feldern entfernen</translation>
    </message>
    <message>
        <source>Remove Leading and Trailing Spaces from All Tag Fields</source>
        <translation>Führende und nachgestellte Leerzeichen aus allen Tag-Feldern entfernen</translation>
    </message>
    <message>
        <source>Mp3 Tag&apos;s Synchronization Wizard</source>
        <translation>Assistent zum Abgleich der MP3-Tags</translation>
    </message>
    <message>
        <source>Genre List Editor</source>
        <translation>Genre-Liste bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>Track #</source>
        <translation>Titel-Nr.</translation>
    </message>
    <message>
        <source>Artist Field</source>
        <translation>Feld Interpret</translation>
    </message>
    <message>
        <source>Swap Tag Fields</source>
        <translation>Tag-Felder tauschen</translation>
    </message>
    <message>
        <source>Format track numbers to x?</source>
        <translation>Titelnummern als x schreiben?</translation>
    </message>
    <message>
        <source>Format track numbers to 0x?</source>
        <translation>Titelnummern als 0x schreiben?</translation>
    </message>
    <message>
        <source>Format track numbers to 00x?</source>
        <translation>Titelnummern als 00x schreiben?</translation>
    </message>
    <message>
        <source>Format track numbers to xx/xx?</source>
        <translation>Titelnummern als xx/xx schreiben?</translation>
    </message>
    <message>
        <source>Format track numbers to xx?</source>
        <translation>Titelnummern als xx schreiben?</translation>
    </message>
    <message>
        <source>Start from:</source>
        <translation>Beginnen bei:</translation>
    </message>
    <message>
        <source>Use xx/xx format</source>
        <translation>Format xx/xx verwenden</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Auto fill track # for all selected files?</source>
        <translation>Titel-Nr. für alle ausgewählten Dateien automatisch füllen?</translation>
    </message>
    <message>
        <source>Auto fill episode # for all selected files?</source>
        <translation>Folgen-Nr. für alle ausgewählten Dateien automatisch füllen?</translation>
    </message>
</context>
<context>
    <name>TViewCommands</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>ID3v2</source>
        <translation>ID3v2</translation>
    </message>
    <message>
        <source>Wma</source>
        <translation>Wma</translation>
    </message>
    <message>
        <source>Ogg/Flac</source>
        <translation>Ogg/Flac</translation>
    </message>
    <message>
        <source>Mp4/M4a</source>
        <translation>Mp4/M4a</translation>
    </message>
    <message>
        <source>APEv2</source>
        <translation>APEv2</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Flat File List</source>
        <translation>Flache Dateiliste</translation>
    </message>
    <message>
        <source>Search Subfolders</source>
        <translation>Unterordner durchsuchen</translation>
    </message>
    <message>
        <source>Expand All Folders</source>
        <translation>Alle Ordner aufklappen</translation>
    </message>
    <message>
        <source>Collapse All Folders</source>
        <translation>Alle Ordner zuklappen</translation>
    </message>
    <message>
        <source>Auto Fit File List Columns</source>
        <translation>Spaltenbreiten anpassen</translation>
    </message>
    <message>
        <source>Auto Fit File List Columns after Changing Folder</source>
        <translation>Spaltenbreiten nach Ordnerwechsel anpassen</translation>
    </message>
    <message>
        <source>Random Sort Order</source>
        <translation>Zufällige Reihenfolge</translation>
    </message>
    <message>
        <source>Refresh File List</source>
        <translation>Dateiliste aktualisieren</translation>
    </message>
    <message>
        <source>Hide Tools Bar (F8)</source>
        <translation>Werkzeugleiste ausblenden (F8)</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Nichts auswählen</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Select Highlighted Files</source>
        <translation>Markierte Dateien auswählen</translation>
    </message>
    <message>
        <source>Unselect Highlighted Files</source>
        <translation>Markierte Dateien abwählen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Filter!</source>
        <translation>Filtern!</translation>
    </message>
    <message>
        <source>Hide Selected Files</source>
        <translation>Ausgewählte Dateien ausblenden</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Filter by</source>
        <translation>Filtern nach</translation>
    </message>
    <message>
        <source>Show Tools Bar (F8)</source>
        <translation>Werkzeugleiste anzeigen (F8)</translation>
    </message>
    <message>
        <source>Filter by column</source>
        <translation>Filtern nach Spalte</translation>
    </message>
    <message>
        <source>Filter text</source>
        <translation>Filtertext</translation>
    </message>
</context>
<context>
    <name>TWebImportPage</name>
    <message>
        <source>Freedb connection settings</source>
        <translation>Freedb-Verbindungseinstellungen</translation>
    </message>
    <message>
        <source>Load Servers List</source>
        <translation>Serverliste laden</translation>
    </message>
    <message>
        <source>Freedb server:</source>
        <translation>Freedb-Server:</translation>
    </message>
    <message>
        <source>Your e-mail:</source>
        <translation>Ihre E-Mail:</translation>
    </message>
    <message>
        <source>Web import</source>
        <translation>Web-Import</translation>
    </message>
    <message>
        <source>Cover art file name:</source>
        <translation>Dateiname des Covers:</translation>
    </message>
    <message>
        <source>Review file name:</source>
        <translation>Dateiname der Rezension:</translation>
    </message>
    <message>
        <source>Variables: %1 - artist, %2 - album, %3 - year, %f - album folder name.</source>
        <translation>Variablen: %1 - Interpret, %2 - Album, %3 - Jahr, %f - Name des Albumordners.</translation>
    </message>
    <message>
        <source>Proxy server</source>
        <translation>Proxyserver</translation>
    </message>
    <message>
        <source>Use a proxy server</source>
        <translation>Proxyserver verwenden</translation>
    </message>
    <message>
        <source>User/Password</source>
        <translation>Benutzer/Passwort</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Miscellaneous</source>
        <translation>Verschiedenes</translation>
    </message>
    <message>
        <source>Save track information from Web sources in xx/xx format</source>
        <translation>Titelnummern aus Webquellen im Format xx/xx speichern</translation>
    </message>
    <message>
        <source>Copy &quot;Artist&quot; data into &quot;Album Artist&quot; tag field while importing</source>
        <translation>Interpret beim Import in Albuminterpret kopieren</translation>
    </message>
    <message>
        <source>Cover art search URL:</source>
        <translation>Adresse der Cover-Suche:</translation>
    </message>
    <message>
        <source>Variables: %1 - artist, %2 - album, %3 - year, %4 - title.</source>
        <translation>Variablen: %1 - Interpret, %2 - Album, %3 - Jahr, %4 - Titel.</translation>
    </message>
    <message>
        <source>Discogs consumer key:</source>
        <translation>Discogs-Consumer-Key:</translation>
    </message>
    <message>
        <source>Discogs consumer secret:</source>
        <translation>Discogs-Consumer-Secret:</translation>
    </message>
</context>
<context>
    <name>TWindowKeys</name>
    <message>
        <source>Shows the tools bar with the Rename Files tab</source>
        <translation>Zeigt die Werkzeugleiste mit dem Reiter &quot;Dateien umbenennen&quot;</translation>
    </message>
    <message>
        <source>Shows the tools bar with the Multi File Tag Editor tab</source>
        <translation>Zeigt die Werkzeugleiste mit dem Reiter &quot;Tag-Editor für mehrere Dateien&quot;</translation>
    </message>
    <message>
        <source>Shows the tools bar with the Get Tags from File Name tab</source>
        <translation>Zeigt die Werkzeugleiste mit dem Reiter &quot;Tags aus Dateinamen&quot;</translation>
    </message>
    <message>
        <source>Selects all files of the list, even while typing in a box</source>
        <translation>Wählt alle Dateien der Liste aus, auch während der Eingabe in ein Feld</translation>
    </message>
    <message>
        <source>Selects no file, even while typing in a box</source>
        <translation>Hebt die Auswahl aller Dateien auf, auch während der Eingabe in ein Feld</translation>
    </message>
    <message>
        <source>Inverts the selection, even while typing in a box</source>
        <translation>Kehrt die Auswahl um, auch während der Eingabe in ein Feld</translation>
    </message>
    <message>
        <source>Closes the program</source>
        <translation>Beendet das Programm</translation>
    </message>
    <message>
        <source>Opens the tag editor for the focused file</source>
        <translation>Öffnet den Tag-Editor für die Datei mit dem Fokus</translation>
    </message>
    <message>
        <source>Edits the name of the focused file or folder in the list</source>
        <translation>Bearbeitet den Namen der Datei oder des Ordners mit dem Fokus direkt in der Liste</translation>
    </message>
    <message>
        <source>Moves the selected files one place up</source>
        <translation>Schiebt die ausgewählten Dateien um einen Platz nach oben</translation>
    </message>
    <message>
        <source>Moves the selected files one place down</source>
        <translation>Schiebt die ausgewählten Dateien um einen Platz nach unten</translation>
    </message>
    <message>
        <source>Moves the selected files and folders to the trash, after asking</source>
        <translation>Verschiebt die ausgewählten Dateien und Ordner nach Rückfrage in den Papierkorb</translation>
    </message>
    <message>
        <source>Deletes the selected files and folders for good, after asking</source>
        <translation>Löscht die ausgewählten Dateien und Ordner nach Rückfrage endgültig</translation>
    </message>
    <message>
        <source>Edits the name of the chosen folder</source>
        <translation>Bearbeitet den Namen des gewählten Ordners</translation>
    </message>
    <message>
        <source>Opens the folder typed in the address box</source>
        <translation>Öffnet den in das Adressfeld eingegebenen Ordner</translation>
    </message>
    <message>
        <source>Shows only the files that match the filter</source>
        <translation>Zeigt nur die Dateien, die zum Filter passen</translation>
    </message>
    <message>
        <source>Opens the help page of the window</source>
        <translation>Öffnet die Hilfeseite des Fensters</translation>
    </message>
    <message>
        <source>Keypad %1</source>
        <translation>Ziffernblock %1</translation>
    </message>
    <message>
        <source>Main window, wherever the focus is</source>
        <translation>Hauptfenster, wo immer der Fokus ist</translation>
    </message>
    <message>
        <source>File list</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>Folder tree</source>
        <translation>Ordnerbaum</translation>
    </message>
    <message>
        <source>Address box</source>
        <translation>Adressfeld</translation>
    </message>
    <message>
        <source>Filter box</source>
        <translation>Filterfeld</translation>
    </message>
    <message>
        <source>Every other window</source>
        <translation>Jedes andere Fenster</translation>
    </message>
</context>
<context>
    <name>TagError</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>TorvHttpGetStringTread</name>
    <message>
        <source>The reply is larger than %1 bytes.</source>
        <translation>Die Antwort ist größer als %1 Bytes.</translation>
    </message>
</context>
<context>
    <name>orvFileOgg</name>
    <message>
        <source>Error in vorbis stream - bad file!<byte value="xd"/>
%1</source>
        <translation>Fehler im Vorbis-Datenstrom - fehlerhafte Datei!<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>orvFileOpus</name>
    <message>
        <source>Error in OPUS stream - bad file!<byte value="xd"/>
%1</source>
        <translation>Fehler im OPUS-Datenstrom - fehlerhafte Datei!<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>orvFileSpeex</name>
    <message>
        <source>Error in vorbis stream - bad file!<byte value="xd"/>
%1</source>
        <translation>Fehler im Vorbis-Datenstrom - fehlerhafte Datei!<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>orvMusicFilesLibrary</name>
    <message>
        <source>File is locked by application(s): %1</source>
        <translation>Die Datei ist von diesen Programmen gesperrt: %1</translation>
    </message>
</context>
<context>
    <name>orvTagError</name>
    <message>
        <source>The cover picture cannot be resized: this program has no picture support (turn off the resize of big cover pictures)</source>
        <translation>Das Cover kann nicht verkleinert werden: Dieses Programm kann keine Bilder bearbeiten (schalten Sie das Verkleinern großer Cover aus)</translation>
    </message>
    <message>
        <source>mono</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>stereo</translation>
    </message>
    <message>
        <source>Musepack, profile: %1</source>
        <translation>Musepack, Profil: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1<byte value="xd"/>
%2</source>
        <translation>Datei kann nicht geöffnet werden: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>APE tag damaged</source>
        <translation>APE-Tag beschädigt</translation>
    </message>
    <message>
        <source>The APE tag is too large.</source>
        <translation>Der APE-Tag ist zu groß.</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>The ASF header objects do not fill the declared header size.</source>
        <translation>Die Objekte des ASF-Kopfes füllen die angegebene Größe des Kopfes nicht aus.</translation>
    </message>
    <message>
        <source>The ASF Data object does not follow the header.</source>
        <translation>Das ASF-Datenobjekt folgt nicht auf den Kopf.</translation>
    </message>
    <message>
        <source>The ASF header extension does not match its declared size.</source>
        <translation>Die Erweiterung des ASF-Kopfes passt nicht zu ihrer angegebenen Größe.</translation>
    </message>
    <message>
        <source>The ASF header of this file is damaged (%1): %2</source>
        <translation>Der ASF-Kopf dieser Datei ist beschädigt (%1): %2</translation>
    </message>
    <message>
        <source>Can&apos;t write more than 64k of data into wma frame.</source>
        <translation>In ein WMA-Feld können nicht mehr als 64 KB Daten geschrieben werden.</translation>
    </message>
    <message>
        <source>Too many attributes for one ASF header.</source>
        <translation>Zu viele Attribute für einen ASF-Kopf.</translation>
    </message>
    <message>
        <source>The file was changed by another program.</source>
        <translation>Die Datei wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>The file has no ASF header.</source>
        <translation>Die Datei hat keinen ASF-Kopf.</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Protected: </source>
        <translation>Geschützt: </translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Error writing wma information to file: %1<byte value="xd"/>
Error message: %2</source>
        <translation>Fehler beim Schreiben der WMA-Angaben in die Datei: %1<byte value="xd"/>
Fehlermeldung: %2</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
Incorrect file format.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
Falsches Dateiformat.</translation>
    </message>
    <message>
        <source>3 channels</source>
        <translation>3 Kanäle</translation>
    </message>
    <message>
        <source>quad</source>
        <translation>Quadro</translation>
    </message>
    <message>
        <source>4 channels</source>
        <translation>4 Kanäle</translation>
    </message>
    <message>
        <source>5 channels</source>
        <translation>5 Kanäle</translation>
    </message>
    <message>
        <source>5.1 channels</source>
        <translation>5.1 Kanäle</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot read file: %1<byte value="xd"/>
Incorrect file format.</source>
        <translation>Datei kann nicht gelesen werden: %1<byte value="xd"/>
Falsches Dateiformat.</translation>
    </message>
    <message>
        <source>Cannot write flac info, frame size is too big.</source>
        <translation>Die FLAC-Angaben können nicht geschrieben werden, der Block ist zu groß.</translation>
    </message>
    <message>
        <source>No flac header found</source>
        <translation>Kein FLAC-Kopf gefunden</translation>
    </message>
    <message>
        <source>The FLAC metadata blocks are damaged.</source>
        <translation>Die FLAC-Metadatenblöcke sind beschädigt.</translation>
    </message>
    <message>
        <source>The file holds a second Vorbis comment block, and that block is damaged.</source>
        <translation>Die Datei enthält einen zweiten Vorbis-Kommentarblock, und dieser Block ist beschädigt.</translation>
    </message>
    <message>
        <source>The file holds an ID3v2 tag of a version this program cannot rewrite (%1). The file was left unchanged.</source>
        <translation>Die Datei enthält einen ID3v2-Tag in einer Version, die dieses Programm nicht neu schreiben kann (%1). Die Datei wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
The ID3v2 tag in the file is cut short. Delete the tags first to write new ones.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
Der ID3v2-Tag in der Datei ist abgeschnitten. Löschen Sie zuerst die Tags, um neue zu schreiben.</translation>
    </message>
    <message>
        <source>The ID3v2 tag is damaged: %1</source>
        <translation>Der ID3v2-Tag ist beschädigt: %1</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Fehler beim Lesen des Datenstroms</translation>
    </message>
    <message>
        <source>its size field is not valid.</source>
        <translation>sein Größenfeld ist ungültig.</translation>
    </message>
    <message>
        <source>Stream read error: the ID3v2 tag runs past the end of the file.</source>
        <translation>Fehler beim Lesen des Datenstroms: Der ID3v2-Tag reicht über das Ende der Datei hinaus.</translation>
    </message>
    <message>
        <source>its extended header is cut off.</source>
        <translation>sein erweiterter Kopf ist abgeschnitten.</translation>
    </message>
    <message>
        <source>The ID3v2 tag would be larger than %1 bytes and cannot be written.</source>
        <translation>Der ID3v2-Tag wäre größer als %1 Bytes und kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; changed while its tag was being saved; it was left unchanged.</source>
        <translation>Die Datei &quot;%1&quot; hat sich geändert, während ihr Tag gespeichert wurde; sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Error #1 reading file.</source>
        <translation>Fehler Nr. 1 beim Lesen der Datei.</translation>
    </message>
    <message>
        <source>The file was changed by another program while it was being written: %1</source>
        <translation>Die Datei wurde von einem anderen Programm geändert, während sie geschrieben wurde: %1</translation>
    </message>
    <message>
        <source>The tag would make an atom of this file larger than 4 GB.</source>
        <translation>Der Tag würde ein Atom dieser Datei größer als 4 GB machen.</translation>
    </message>
    <message>
        <source>This is a fragmented MP4 file: the tag does not fit into the free space of the file, and moving the media data of such a file is not supported.</source>
        <translation>Dies ist eine fragmentierte MP4-Datei: Der Tag passt nicht in den freien Platz der Datei, und das Verschieben der Mediendaten einer solchen Datei wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Can&apos;t find correct stream in file!</source>
        <translation>In der Datei wurde kein passender Datenstrom gefunden!</translation>
    </message>
    <message>
        <source>The media data of this file would move past the 4 GB reach of its 32-bit chunk offsets.</source>
        <translation>Die Mediendaten dieser Datei würden über die 4-GB-Reichweite ihrer 32-Bit-Chunk-Offsets hinaus verschoben.</translation>
    </message>
    <message>
        <source>An item of the tag is too large.</source>
        <translation>Ein Eintrag des Tags ist zu groß.</translation>
    </message>
    <message>
        <source>The file is damaged: an atom behind &quot;moov&quot; runs past the end of the file.</source>
        <translation>Die Datei ist beschädigt: Ein Atom hinter &quot;moov&quot; reicht über das Ende der Datei hinaus.</translation>
    </message>
    <message>
        <source>The file is damaged: an atom inside &quot;moov&quot; has a size of 0 or one smaller than its header.</source>
        <translation>Die Datei ist beschädigt: Ein Atom in &quot;moov&quot; hat die Größe 0 oder eine Größe kleiner als sein Kopf.</translation>
    </message>
    <message>
        <source>Can&apos;t write tag to this tipe of file: %1</source>
        <translation>In diese Art von Datei kann kein Tag geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Error reading m4a information from file: %1<byte value="xd"/>
Error message: %2</source>
        <translation>Fehler beim Lesen der M4A-Angaben aus der Datei: %1<byte value="xd"/>
Fehlermeldung: %2</translation>
    </message>
    <message>
        <source>Error writing m4a information to file: %1<byte value="xd"/>
Error message: %2</source>
        <translation>Fehler beim Schreiben der M4A-Angaben in die Datei: %1<byte value="xd"/>
Fehlermeldung: %2</translation>
    </message>
    <message>
        <source>Error writing mp4 file, mp4 files bigger that 2GB is not supported right now.</source>
        <translation>Fehler beim Schreiben der MP4-Datei; MP4-Dateien über 2 GB werden derzeit nicht unterstützt.</translation>
    </message>
    <message>
        <source>layer %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
CRC: %1; Copyright: %2; Private: %3; Original: %4.</source>
        <translation><byte value="xd"/>
CRC: %1; Copyright: %2; Privat: %3; Original: %4.</translation>
    </message>
    <message>
        <source>joint stereo</source>
        <translation>Joint Stereo</translation>
    </message>
    <message>
        <source>dual channel</source>
        <translation>Zweikanal</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
The file was changed by another program after it was read. It was left as it is.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
Die Datei wurde nach dem Lesen von einem anderen Programm geändert. Sie wurde so gelassen, wie sie ist.</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
The file now holds %2 data, which its name does not say; it may have been replaced since it was read. It was left unchanged.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
Die Datei enthält jetzt %2-Daten, was ihr Name nicht angibt; sie wurde vielleicht seit dem Lesen ersetzt. Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The file is not an MP4 file: it does not begin with an &quot;ftyp&quot; box, or it has no &quot;moov&quot; box, or other boxes stand between &quot;moov&quot; and the end of the file.</source>
        <translation>Die Datei ist keine MP4-Datei: Sie beginnt nicht mit einer &quot;ftyp&quot;-Box, oder sie hat keine &quot;moov&quot;-Box, oder zwischen &quot;moov&quot; und dem Ende der Datei stehen andere Boxen.</translation>
    </message>
    <message>
        <source>The file is not an ASF (WMA) file: it does not begin with an ASF header object.</source>
        <translation>Die Datei ist keine ASF-Datei (WMA): Sie beginnt nicht mit einem ASF-Kopfobjekt.</translation>
    </message>
    <message>
        <source>The file is not a WAV file: it has no &quot;RIFF&quot;/&quot;WAVE&quot; header or no &quot;fmt &quot; chunk.</source>
        <translation>Die Datei ist keine WAV-Datei: Sie hat keinen &quot;RIFF&quot;/&quot;WAVE&quot;-Kopf oder keinen &quot;fmt &quot;-Block.</translation>
    </message>
    <message>
        <source>The file is not an AIFF file: it has no &quot;FORM&quot;/&quot;AIFF&quot; header or no &quot;COMM&quot; chunk.</source>
        <translation>Die Datei ist keine AIFF-Datei: Sie hat keinen &quot;FORM&quot;/&quot;AIFF&quot;-Kopf oder keinen &quot;COMM&quot;-Block.</translation>
    </message>
    <message>
        <source>The file is not a DSF file: its &quot;DSD &quot; or &quot;fmt &quot; chunk is missing or damaged.</source>
        <translation>Die Datei ist keine DSF-Datei: Ihr &quot;DSD &quot;- oder &quot;fmt &quot;-Block fehlt oder ist beschädigt.</translation>
    </message>
    <message>
        <source>The file is not a FLAC file: it does not begin with &quot;fLaC&quot; and a valid STREAMINFO block.</source>
        <translation>Die Datei ist keine FLAC-Datei: Sie beginnt nicht mit &quot;fLaC&quot; und einem gültigen STREAMINFO-Block.</translation>
    </message>
    <message>
        <source>The file is not an Ogg file of its kind: its first pages or comment header are missing or damaged.</source>
        <translation>Die Datei ist keine Ogg-Datei ihrer Art: Ihre ersten Seiten oder ihr Kommentarkopf fehlen oder sind beschädigt.</translation>
    </message>
    <message>
        <source>The file&apos;s layout is not one this program can write.</source>
        <translation>Den Aufbau dieser Datei kann dieses Programm nicht schreiben.</translation>
    </message>
    <message>
        <source>Error in OGG frame - bad file!<byte value="xd"/>
%1</source>
        <translation>Fehler in einem OGG-Block - fehlerhafte Datei!<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>The Ogg header pages do not follow one another.</source>
        <translation>Die Ogg-Kopfseiten folgen nicht aufeinander.</translation>
    </message>
    <message>
        <source>The lacing values of an Ogg header page do not match its bytes.</source>
        <translation>Die Lacing-Werte einer Ogg-Kopfseite passen nicht zu ihren Bytes.</translation>
    </message>
    <message>
        <source>The Ogg header pages are not followed by a page.</source>
        <translation>Auf die Ogg-Kopfseiten folgt keine Seite.</translation>
    </message>
    <message>
        <source>Error! Need to read file before saving: %1</source>
        <translation>Fehler! Die Datei muss vor dem Speichern gelesen werden: %1</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
invalid chunk size in file.<byte value="xd"/>
Resaving this files in wave editor software may fix this problem.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
ungültige Blockgröße in der Datei.<byte value="xd"/>
Die Datei in einem Audio-Editor neu zu speichern, kann das Problem beheben.</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
AIFF files can&apos;t be bigger than 2GB.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
AIFF-Dateien können nicht größer als 2 GB sein.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; wave chunk</source>
        <translation>&quot;%1&quot;-Block der WAV-Datei</translation>
    </message>
    <message>
        <source>wave chunk structure</source>
        <translation>Blockstruktur der WAV-Datei</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
File have incorrect %2.<byte value="xd"/>
Resaving this files in wave editor software may fix this problem.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
Die Datei ist fehlerhaft: %2.<byte value="xd"/>
Die Datei in einem Audio-Editor neu zu speichern, kann das Problem beheben.</translation>
    </message>
    <message>
        <source>Failed to write file: %1<byte value="xd"/>
Wav files can&apos;t be bigger than 4GB.</source>
        <translation>Datei konnte nicht geschrieben werden: %1<byte value="xd"/>
WAV-Dateien können nicht größer als 4 GB sein.</translation>
    </message>
    <message>
        <source>Error while working with music file:<byte value="xd"/>
%1<byte value="xd"/>
File name: %2</source>
        <translation>Fehler bei der Arbeit mit der Musikdatei:<byte value="xd"/>
%1<byte value="xd"/>
Dateiname: %2</translation>
    </message>
    <message>
        <source>Failed to write file: %1</source>
        <translation>Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The disc may be write-protected or the file may be in use.</source>
        <translation><byte value="xd"/>
Der Datenträger ist vielleicht schreibgeschützt, oder die Datei wird gerade verwendet.</translation>
    </message>
    <message>
        <source>Unexpected end of file: %1</source>
        <translation>Unerwartetes Dateiende: %1</translation>
    </message>
    <message>
        <source>Cannot read file: %1<byte value="xd"/>
%2</source>
        <translation>Datei kann nicht gelesen werden: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The file was replaced while it was being saved.</source>
        <translation>Die Datei wurde ersetzt, während sie gespeichert wurde.</translation>
    </message>
    <message>
        <source>Failed to rename file: %1<byte value="xd"/>
to: %2<byte value="xd"/>
Error: %3</source>
        <translation>Datei konnte nicht umbenannt werden: %1<byte value="xd"/>
in: %2<byte value="xd"/>
Fehler: %3</translation>
    </message>
    <message>
        <source>Another program has held the file&apos;s lock (flock) for more than %1 seconds: it is writing the file, or keeps it locked. Try again when it has finished.</source>
        <translation>Ein anderes Programm hält die Sperre der Datei (flock) seit mehr als %1 Sekunden: Es schreibt die Datei oder hält sie gesperrt. Versuchen Sie es erneut, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>There is no home folder to keep recovery files in.</source>
        <translation>Es gibt keinen persönlichen Ordner für Wiederherstellungsdateien.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made: %2</source>
        <translation>Der Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The recovery folder %1 cannot be opened: %2</source>
        <translation>Der Wiederherstellungsordner %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The recovery folder %1 is a symbolic link. It must be a folder of its own, not a link.</source>
        <translation>Der Wiederherstellungsordner %1 ist eine symbolische Verknüpfung. Er muss ein eigener Ordner sein, keine Verknüpfung.</translation>
    </message>
    <message>
        <source>An earlier save of this file was interrupted and has not been undone yet (its recovery file %1 is still there). It is undone when the file is saved next.</source>
        <translation>Ein früheres Speichern dieser Datei wurde unterbrochen und ist noch nicht rückgängig gemacht (ihre Wiederherstellungsdatei %1 ist noch vorhanden). Es wird beim nächsten Speichern der Datei rückgängig gemacht.</translation>
    </message>
    <message>
        <source>The change is too large to be saved safely in place (its recovery file would exceed %1 GB).</source>
        <translation>Die Änderung ist zu groß, um sicher an Ort und Stelle gespeichert zu werden (ihre Wiederherstellungsdatei wäre größer als %1 GB).</translation>
    </message>
    <message>
        <source>Its recovery file %1 cannot be removed: %2</source>
        <translation>Ihre Wiederherstellungsdatei %1 kann nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>The save could not be undone either (%1); it is undone at the next save of the file.</source>
        <translation>Auch das Speichern konnte nicht rückgängig gemacht werden (%1); es wird beim nächsten Speichern der Datei rückgängig gemacht.</translation>
    </message>
    <message>
        <source>The save was undone.</source>
        <translation>Das Speichern wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>The interrupted save could not be undone: %1. It is undone at the next save of the file.</source>
        <translation>Das unterbrochene Speichern konnte nicht rückgängig gemacht werden: %1. Es wird beim nächsten Speichern der Datei rückgängig gemacht.</translation>
    </message>
    <message>
        <source>A recovery file that this program cannot prove to be its own lies at %1 (%2). The file is not written while it is there.</source>
        <translation>Unter %1 liegt eine Wiederherstellungsdatei, die dieses Programm nicht als seine eigene nachweisen kann (%2). Die Datei wird nicht geschrieben, solange sie dort liegt.</translation>
    </message>
    <message>
        <source>An interrupted save of this file could not be undone: %1. Its recovery file %2 is kept.</source>
        <translation>Ein unterbrochenes Speichern dieser Datei konnte nicht rückgängig gemacht werden: %1. Ihre Wiederherstellungsdatei %2 bleibt erhalten.</translation>
    </message>
    <message>
        <source>Comment entry too big</source>
        <translation>Kommentareintrag zu groß</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 Kanäle</translation>
    </message>
    <message>
        <source>multichannel</source>
        <translation>mehrkanalig</translation>
    </message>
    <message>
        <source>The recovery folder %1 is not yours alone (it must belong to you and be closed to others, and so must every folder above it, except folders of the system&apos;s own).</source>
        <translation>Der Wiederherstellungsordner %1 gehört nicht Ihnen allein (er muss Ihnen gehören und für andere gesperrt sein, ebenso jeder Ordner darüber, außer den Ordnern des Systems selbst).</translation>
    </message>
    <message>
        <source>its recovery file cannot be read back</source>
        <translation>ihre Wiederherstellungsdatei kann nicht wieder gelesen werden</translation>
    </message>
    <message>
        <source>A recovery file that this program cannot prove to be its own lies at %1 (it must be a file of yours, readable only by you, with one name and no larger than %2 GB, in the form this program writes). The file is not written while it is there.</source>
        <translation>Unter %1 liegt eine Wiederherstellungsdatei, die dieses Programm nicht als seine eigene nachweisen kann (sie muss eine Datei von Ihnen sein, nur für Sie lesbar, mit einem einzigen Namen, nicht größer als %2 GB und in der Form, die dieses Programm schreibt). Die Datei wird nicht geschrieben, solange sie dort liegt.</translation>
    </message>
    <message>
        <source>The recovery file %1 of an interrupted save of this file is damaged, so the save cannot be undone: the file may be half written. The file is not written while the recovery file is there; check the file (restore it from a backup if it is damaged), then remove the recovery file.</source>
        <translation>Die Wiederherstellungsdatei %1 eines unterbrochenen Speicherns dieser Datei ist beschädigt, daher kann das Speichern nicht rückgängig gemacht werden: Die Datei ist möglicherweise nur halb geschrieben. Die Datei wird nicht geschrieben, solange die Wiederherstellungsdatei dort liegt; prüfen Sie die Datei (stellen Sie sie aus einer Sicherung wieder her, wenn sie beschädigt ist) und entfernen Sie dann die Wiederherstellungsdatei.</translation>
    </message>
</context>
</TS>

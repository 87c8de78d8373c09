<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>Puts your desktop’s notification banners where you want them.</source>
        <translation>Rückt die Benachrichtigungen Ihres Desktops dorthin, wo Sie sie haben wollen.</translation>
    </message>
    <message>
        <source>More apps by Vellacott</source>
        <translation>Weitere Apps von Vellacott</translation>
    </message>
    <message>
        <source>About Quillmoor</source>
        <translation>Über Quillmoor</translation>
    </message>
    <message>
        <source>Opens the app’s web page</source>
        <translation>Öffnet die Webseite der App</translation>
    </message>
    <message>
        <source>Counts words, characters and reading time as you type.</source>
        <translation>Zählt Wörter, Zeichen und Lesezeit, während Sie tippen.</translation>
    </message>
    <message>
        <source>A scratch pad one click away on your panel.</source>
        <translation>Ein Notizblock, nur einen Klick entfernt in Ihrer Leiste.</translation>
    </message>
    <message>
        <source>Warms and dims every display at sunset, brightens them again at dawn, and remembers a separate level for each screen you plug in.</source>
        <translation>Macht jeden Bildschirm bei Sonnenuntergang wärmer und dunkler, bei Tagesanbruch wieder heller, und merkt sich für jeden angeschlossenen Bildschirm eine eigene Stufe.</translation>
    </message>
    <message>
        <source>A private, searchable clipboard history.</source>
        <translation>Ein privater, durchsuchbarer Verlauf der Zwischenablage.</translation>
    </message>
    <message>
        <source>Sends links from your computer to your phone, no account needed.</source>
        <translation>Schickt Links von Ihrem Computer auf Ihr Telefon, ganz ohne Konto.</translation>
    </message>
    <message>
        <source>See all apps…</source>
        <translation>Alle Apps ansehen …</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
</context>
<context>
    <name>Banner</name>
    <message>
        <source>Quillmoor has no icon on this desktop</source>
        <translation>Quillmoor hat auf diesem Desktop kein Symbol</translation>
    </message>
    <message>
        <source>Quillmoor is already running</source>
        <translation>Quillmoor läuft bereits</translation>
    </message>
    <message>
        <source>This desktop shows no status area for Quillmoor&apos;s icon. Choose where banners go in a terminal:
quillmoor --placement bottomRight
(quillmoor --help lists every placement)</source>
        <translation>Dieser Desktop zeigt keinen Statusbereich für das Symbol von Quillmoor. Wählen Sie den Ort der Benachrichtigungen in einem Terminal:
quillmoor --placement bottomRight
(quillmoor --help nennt alle Orte)</translation>
    </message>
    <message>
        <source>Quillmoor puts your notification banners where you choose, as it did this one.</source>
        <translation>Quillmoor zeigt Ihre Benachrichtigungen dort, wo Sie es wählen, wie diese hier.</translation>
    </message>
    <message>
        <source>Choose the place from its bell in the panel&apos;s status area.</source>
        <translation>Den Ort wählen Sie über seine Glocke im Statusbereich der Leiste.</translation>
    </message>
    <message>
        <source>Its menu opens from its bell in the panel&apos;s status area.</source>
        <translation>Sein Menü öffnet sich über seine Glocke im Statusbereich der Leiste.</translation>
    </message>
    <message>
        <source>Here&apos;s where your notifications appear!</source>
        <translation>Hier erscheinen Ihre Benachrichtigungen!</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>Quillmoor could not show its log file.</source>
        <translation>Quillmoor konnte seine Protokolldatei nicht anzeigen.</translation>
    </message>
    <message>
        <source>Neither a file manager nor a program for text files opened it. The file is at:
</source>
        <translation>Weder eine Dateiverwaltung noch ein Programm für Textdateien hat sie geöffnet. Die Datei liegt hier:
</translation>
    </message>
    <message>
        <source>Open Accessibility Settings…</source>
        <translation>Einstellungen zur Barrierefreiheit öffnen …</translation>
    </message>
    <message>
        <source>Show Test Notification</source>
        <translation>Testbenachrichtigung zeigen</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Troubleshooting</source>
        <translation>Fehlersuche</translation>
    </message>
    <message>
        <source>Debug Logging</source>
        <translation>Ausführliches Protokoll</translation>
    </message>
    <message>
        <source>Dump Notification Windows to Log</source>
        <translation>Benachrichtigungsfenster ins Protokoll schreiben</translation>
    </message>
    <message>
        <source>Show Log File</source>
        <translation>Protokolldatei zeigen</translation>
    </message>
    <message>
        <source>About Quillmoor…</source>
        <translation>Über Quillmoor …</translation>
    </message>
    <message>
        <source>Quit Quillmoor</source>
        <translation>Quillmoor beenden</translation>
    </message>
    <message>
        <source>Placement</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Quillmoor: banners at %1</source>
        <translation>Quillmoor – Ort der Benachrichtigungen: %1</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Oben Mitte</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Middle Left</source>
        <translation>Mitte links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Middle Right</source>
        <translation>Mitte rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Unten Mitte</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Switch On Quillmoor&apos;s Shell Extension</source>
        <translation>Shell-Erweiterung von Quillmoor einschalten</translation>
    </message>
    <message>
        <source>Show the Lines to Add to mako&apos;s Config…</source>
        <translation>Zeilen für die Konfiguration von mako zeigen …</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Starting…</source>
        <translation>Startet …</translation>
    </message>
    <message>
        <source>No accessibility bus: install at-spi2-core</source>
        <translation>Kein Bus für Barrierefreiheit: Installieren Sie at-spi2-core</translation>
    </message>
    <message>
        <source>No notification daemon is running</source>
        <translation>Kein Benachrichtigungsdienst läuft</translation>
    </message>
    <message>
        <source>Could not observe %1</source>
        <translation>%1 kann nicht beobachtet werden</translation>
    </message>
    <message>
        <source>Watching %1</source>
        <translation>Beobachtet %1</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>%1&apos;s own</source>
        <translation>eigener Ort von %1</translation>
    </message>
    <message>
        <source>No X11 display (Qt platform %1): %2&apos;s banners cannot be moved</source>
        <translation>Keine X11-Anzeige (Qt-Plattform %1): Die Benachrichtigungen von %2 lassen sich nicht verschieben</translation>
    </message>
    <message>
        <source>Wayland session: no program may move %1&apos;s banners, and the compositor places them</source>
        <translation>Wayland-Sitzung: Kein Programm darf die Benachrichtigungen von %1 verschieben, und der Compositor platziert sie</translation>
    </message>
    <message>
        <source>Wayland session: no program may move %1&apos;s banners</source>
        <translation>Wayland-Sitzung: Kein Programm darf die Benachrichtigungen von %1 verschieben</translation>
    </message>
    <message>
        <source>%1 does not let its banners be moved</source>
        <translation>%1 lässt seine Benachrichtigungen nicht verschieben</translation>
    </message>
    <message>
        <source>%1 draws its banners inside the desktop shell, so they cannot be moved</source>
        <translation>%1 zeichnet seine Benachrichtigungen in der Desktop-Shell, daher lassen sie sich nicht verschieben</translation>
    </message>
    <message>
        <source>place its banners with origin in dunstrc</source>
        <translation>platzieren Sie seine Benachrichtigungen mit origin in dunstrc</translation>
    </message>
    <message>
        <source>Could not place dunst&apos;s banners: %1</source>
        <translation>Die Benachrichtigungen von dunst ließen sich nicht platzieren: %1</translation>
    </message>
    <message>
        <source>dunst reads Quillmoor&apos;s placement only with a dunstrc of yours: create %1 (it may be empty), then restart dunst</source>
        <translation>dunst liest den Ort von Quillmoor nur mit einer eigenen dunstrc: Legen Sie %1 an (sie darf leer sein) und starten Sie dann dunst neu</translation>
    </message>
    <message>
        <source>dunst shows its banners at the new placement from its next start: restart dunst</source>
        <translation>dunst zeigt seine Benachrichtigungen ab seinem nächsten Start am neuen Ort: Starten Sie dunst neu</translation>
    </message>
    <message>
        <source>Placing dunst&apos;s banners with its origin setting</source>
        <translation>Platziert die Benachrichtigungen von dunst mit dessen Einstellung origin</translation>
    </message>
    <message>
        <source>dunst cannot place banners there</source>
        <translation>dunst kann Benachrichtigungen dort nicht platzieren</translation>
    </message>
    <message>
        <source>Asking GNOME Shell about Quillmoor&apos;s Shell extension…</source>
        <translation>Fragt GNOME Shell nach der Shell-Erweiterung von Quillmoor …</translation>
    </message>
    <message>
        <source>Placing GNOME Shell&apos;s banners with Quillmoor&apos;s Shell extension</source>
        <translation>Platziert die Benachrichtigungen von GNOME Shell mit der Shell-Erweiterung von Quillmoor</translation>
    </message>
    <message>
        <source>Quillmoor&apos;s Shell extension is off: switch it on in Extensions to place GNOME Shell&apos;s banners</source>
        <translation>Die Shell-Erweiterung von Quillmoor ist aus: Schalten Sie sie in „Erweiterungen“ ein, um die Benachrichtigungen von GNOME Shell zu platzieren</translation>
    </message>
    <message>
        <source>GNOME Shell has not loaded Quillmoor&apos;s Shell extension: log out and back in once it is installed</source>
        <translation>GNOME Shell hat die Shell-Erweiterung von Quillmoor nicht geladen: Melden Sie sich nach der Installation ab und wieder an</translation>
    </message>
    <message>
        <source>GNOME Shell could not run Quillmoor&apos;s Shell extension: see the extension&apos;s errors in GNOME Extensions</source>
        <translation>GNOME Shell konnte die Shell-Erweiterung von Quillmoor nicht ausführen: Die Fehler der Erweiterung stehen in „Erweiterungen“</translation>
    </message>
    <message>
        <source>GNOME Shell cannot place banners there</source>
        <translation>GNOME Shell kann Benachrichtigungen dort nicht platzieren</translation>
    </message>
    <message>
        <source>KWin did not take Quillmoor&apos;s script, so Plasma&apos;s banners stay where Plasma puts them: %1</source>
        <translation>KWin hat das Skript von Quillmoor nicht angenommen, daher bleiben die Benachrichtigungen von Plasma, wo Plasma sie zeigt: %1</translation>
    </message>
    <message>
        <source>Placing Plasma&apos;s banners with Quillmoor&apos;s KWin script</source>
        <translation>Platziert die Benachrichtigungen von Plasma mit dem KWin-Skript von Quillmoor</translation>
    </message>
    <message>
        <source>KWin cannot place banners there</source>
        <translation>KWin kann Benachrichtigungen dort nicht platzieren</translation>
    </message>
    <message>
        <source>Placing mako&apos;s banners with its modes</source>
        <translation>Platziert die Benachrichtigungen von mako mit dessen Modi</translation>
    </message>
    <message>
        <source>Add Quillmoor&apos;s modes to mako&apos;s config to place its banners, then run makoctl reload</source>
        <translation>Fügen Sie die Modi von Quillmoor der Konfiguration von mako hinzu, um seine Benachrichtigungen zu platzieren, und führen Sie dann makoctl reload aus</translation>
    </message>
    <message>
        <source>mako cannot place banners there</source>
        <translation>mako kann Benachrichtigungen dort nicht platzieren</translation>
    </message>
    <message>
        <source>Placing swaync&apos;s banners with its positionX and positionY settings</source>
        <translation>Platziert die Benachrichtigungen von swaync mit dessen Einstellungen positionX und positionY</translation>
    </message>
    <message>
        <source>swaync cannot place banners in the middle of the screen</source>
        <translation>swaync kann Benachrichtigungen nicht in der Mitte des Bildschirms platzieren</translation>
    </message>
    <message>
        <source>swaync places banners there only by its config: set %1 in %2, then run swaync-client -R</source>
        <translation>swaync platziert Benachrichtigungen dort nur über seine Konfiguration: Setzen Sie %1 in %2 und führen Sie dann swaync-client -R aus</translation>
    </message>
    <message>
        <source>swaync places banners there only by its config: copy %1 to %2, set %3 in the copy, then restart swaync</source>
        <translation>swaync platziert Benachrichtigungen dort nur über seine Konfiguration: Kopieren Sie %1 nach %2, setzen Sie %3 in der Kopie und starten Sie dann swaync neu</translation>
    </message>
    <message>
        <source>swaync places banners there only by its config: write {%1} to %2, then restart swaync</source>
        <translation>swaync platziert Benachrichtigungen dort nur über seine Konfiguration: Schreiben Sie {%1} in %2 und starten Sie dann swaync neu</translation>
    </message>
    <message>
        <source>place its banners with Default position in xfce4-notifyd-config</source>
        <translation>platzieren Sie seine Benachrichtigungen mit „Standardposition“ in xfce4-notifyd-config</translation>
    </message>
    <message>
        <source>place its banners with Position in mate-notification-properties</source>
        <translation>platzieren Sie seine Benachrichtigungen mit „Position“ in mate-notification-properties</translation>
    </message>
    <message>
        <source>place its banners with Position in LXQt&apos;s notification settings</source>
        <translation>platzieren Sie seine Benachrichtigungen mit „Position“ in den Benachrichtigungseinstellungen von LXQt</translation>
    </message>
    <message>
        <source>place its banners with bottom-notifications in org.cinnamon.desktop.notifications</source>
        <translation>platzieren Sie seine Benachrichtigungen mit bottom-notifications in org.cinnamon.desktop.notifications</translation>
    </message>
    <message>
        <source>place its banners with Popup position in Plasma&apos;s notification settings</source>
        <translation>platzieren Sie seine Benachrichtigungen mit „Position der Benachrichtigungen“ in den Benachrichtigungseinstellungen von Plasma</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>About</name>
    <message>
        <source>Puts your desktop’s notification banners where you want them.</source>
        <translation>Place les bannières de notification de votre bureau là où vous le souhaitez.</translation>
    </message>
    <message>
        <source>More apps by Vellacott</source>
        <translation>Autres applications de Vellacott</translation>
    </message>
    <message>
        <source>About Quillmoor</source>
        <translation>À propos de Quillmoor</translation>
    </message>
    <message>
        <source>Opens the app’s web page</source>
        <translation>Ouvre la page web de l’application</translation>
    </message>
    <message>
        <source>Counts words, characters and reading time as you type.</source>
        <translation>Compte les mots, les caractères et le temps de lecture pendant que vous écrivez.</translation>
    </message>
    <message>
        <source>A scratch pad one click away on your panel.</source>
        <translation>Un bloc-notes à portée de clic dans votre panneau.</translation>
    </message>
    <message>
        <source>Warms and dims every display at sunset, brightens them again at dawn, and remembers a separate level for each screen you plug in.</source>
        <translation>Réchauffe et assombrit chaque écran au coucher du soleil, les ravive à l’aube et mémorise un niveau distinct pour chaque écran que vous branchez.</translation>
    </message>
    <message>
        <source>A private, searchable clipboard history.</source>
        <translation>Un historique du presse-papiers privé, avec recherche.</translation>
    </message>
    <message>
        <source>Sends links from your computer to your phone, no account needed.</source>
        <translation>Envoie des liens de votre ordinateur vers votre téléphone, sans besoin de compte.</translation>
    </message>
    <message>
        <source>See all apps…</source>
        <translation>Voir toutes les applications…</translation>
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
        <translation>Quillmoor n’a pas d’icône sur ce bureau</translation>
    </message>
    <message>
        <source>Quillmoor is already running</source>
        <translation>Quillmoor est déjà en cours d’exécution</translation>
    </message>
    <message>
        <source>This desktop shows no status area for Quillmoor&apos;s icon. Choose where banners go in a terminal:
quillmoor --placement bottomRight
(quillmoor --help lists every placement)</source>
        <translation>Ce bureau n’affiche aucune zone de notification pour l’icône de Quillmoor. Choisissez l’emplacement des bannières dans un terminal&#xa0;:
quillmoor --placement bottomRight
(quillmoor --help liste tous les emplacements)</translation>
    </message>
    <message>
        <source>Quillmoor puts your notification banners where you choose, as it did this one.</source>
        <translation>Quillmoor place vos bannières de notification là où vous le choisissez, comme il l’a fait pour celle-ci.</translation>
    </message>
    <message>
        <source>Choose the place from its bell in the panel&apos;s status area.</source>
        <translation>Choisissez l’emplacement depuis sa cloche, dans la zone de notification du panneau.</translation>
    </message>
    <message>
        <source>Its menu opens from its bell in the panel&apos;s status area.</source>
        <translation>Son menu s’ouvre depuis sa cloche, dans la zone de notification du panneau.</translation>
    </message>
    <message>
        <source>Here&apos;s where your notifications appear!</source>
        <translation>C’est ici que vos notifications apparaissent&#xa0;!</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>Quillmoor could not show its log file.</source>
        <translation>Quillmoor n’a pas pu afficher son fichier journal.</translation>
    </message>
    <message>
        <source>Neither a file manager nor a program for text files opened it. The file is at:
</source>
        <translation>Ni un gestionnaire de fichiers ni un programme pour fichiers texte n’a pu l’ouvrir. Le fichier se trouve ici&#xa0;:
</translation>
    </message>
    <message>
        <source>Open Accessibility Settings…</source>
        <translation>Ouvrir les paramètres d’accessibilité…</translation>
    </message>
    <message>
        <source>Show Test Notification</source>
        <translation>Afficher une notification de test</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Lancer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Troubleshooting</source>
        <translation>Dépannage</translation>
    </message>
    <message>
        <source>Debug Logging</source>
        <translation>Journalisation de débogage</translation>
    </message>
    <message>
        <source>Dump Notification Windows to Log</source>
        <translation>Consigner les fenêtres de notification dans le journal</translation>
    </message>
    <message>
        <source>Show Log File</source>
        <translation>Afficher le fichier journal</translation>
    </message>
    <message>
        <source>About Quillmoor…</source>
        <translation>À propos de Quillmoor…</translation>
    </message>
    <message>
        <source>Quit Quillmoor</source>
        <translation>Quitter Quillmoor</translation>
    </message>
    <message>
        <source>Placement</source>
        <translation>Emplacement</translation>
    </message>
    <message>
        <source>Quillmoor: banners at %1</source>
        <translation>Quillmoor — emplacement des bannières&#xa0;: %1</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>En haut au centre</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Middle Left</source>
        <translation>Au milieu à gauche</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Au centre</translation>
    </message>
    <message>
        <source>Middle Right</source>
        <translation>Au milieu à droite</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>En bas au centre</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Switch On Quillmoor&apos;s Shell Extension</source>
        <translation>Activer l’extension Shell de Quillmoor</translation>
    </message>
    <message>
        <source>Show the Lines to Add to mako&apos;s Config…</source>
        <translation>Afficher les lignes à ajouter à la configuration de mako…</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Starting…</source>
        <translation>Démarrage…</translation>
    </message>
    <message>
        <source>No accessibility bus: install at-spi2-core</source>
        <translation>Aucun bus d’accessibilité&#xa0;: installez at-spi2-core</translation>
    </message>
    <message>
        <source>No notification daemon is running</source>
        <translation>Aucun démon de notification n’est en cours d’exécution</translation>
    </message>
    <message>
        <source>Could not observe %1</source>
        <translation>Impossible de surveiller %1</translation>
    </message>
    <message>
        <source>Watching %1</source>
        <translation>Surveillance de %1</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>par défaut</translation>
    </message>
    <message>
        <source>%1&apos;s own</source>
        <translation>choix de %1</translation>
    </message>
    <message>
        <source>No X11 display (Qt platform %1): %2&apos;s banners cannot be moved</source>
        <translation>Aucun affichage X11 (plateforme Qt %1)&#xa0;: les bannières de %2 ne peuvent pas être déplacées</translation>
    </message>
    <message>
        <source>Wayland session: no program may move %1&apos;s banners, and the compositor places them</source>
        <translation>Session Wayland&#xa0;: aucun programme ne peut déplacer les bannières de %1, et c’est le compositeur qui les place</translation>
    </message>
    <message>
        <source>Wayland session: no program may move %1&apos;s banners</source>
        <translation>Session Wayland&#xa0;: aucun programme ne peut déplacer les bannières de %1</translation>
    </message>
    <message>
        <source>%1 does not let its banners be moved</source>
        <translation>%1 ne permet pas de déplacer ses bannières</translation>
    </message>
    <message>
        <source>%1 draws its banners inside the desktop shell, so they cannot be moved</source>
        <translation>%1 dessine ses bannières dans le shell du bureau, elles ne peuvent donc pas être déplacées</translation>
    </message>
    <message>
        <source>place its banners with origin in dunstrc</source>
        <translation>réglez l’emplacement de ses bannières avec origin dans dunstrc</translation>
    </message>
    <message>
        <source>Could not place dunst&apos;s banners: %1</source>
        <translation>Impossible de placer les bannières de dunst&#xa0;: %1</translation>
    </message>
    <message>
        <source>dunst reads Quillmoor&apos;s placement only with a dunstrc of yours: create %1 (it may be empty), then restart dunst</source>
        <translation>dunst ne lit l’emplacement choisi dans Quillmoor qu’avec votre propre dunstrc&#xa0;: créez %1 (il peut être vide), puis redémarrez dunst</translation>
    </message>
    <message>
        <source>dunst shows its banners at the new placement from its next start: restart dunst</source>
        <translation>dunst affichera ses bannières au nouvel emplacement à son prochain démarrage&#xa0;: redémarrez dunst</translation>
    </message>
    <message>
        <source>Placing dunst&apos;s banners with its origin setting</source>
        <translation>Placement des bannières de dunst avec son réglage origin</translation>
    </message>
    <message>
        <source>dunst cannot place banners there</source>
        <translation>dunst ne peut pas placer de bannières à cet endroit</translation>
    </message>
    <message>
        <source>Asking GNOME Shell about Quillmoor&apos;s Shell extension…</source>
        <translation>Interrogation de GNOME Shell sur l’extension Shell de Quillmoor…</translation>
    </message>
    <message>
        <source>Placing GNOME Shell&apos;s banners with Quillmoor&apos;s Shell extension</source>
        <translation>Placement des bannières de GNOME Shell avec l’extension Shell de Quillmoor</translation>
    </message>
    <message>
        <source>Quillmoor&apos;s Shell extension is off: switch it on in Extensions to place GNOME Shell&apos;s banners</source>
        <translation>L’extension Shell de Quillmoor est désactivée&#xa0;: activez-la dans Extensions pour placer les bannières de GNOME Shell</translation>
    </message>
    <message>
        <source>GNOME Shell has not loaded Quillmoor&apos;s Shell extension: log out and back in once it is installed</source>
        <translation>GNOME Shell n’a pas chargé l’extension Shell de Quillmoor&#xa0;: fermez puis rouvrez votre session une fois qu’elle est installée</translation>
    </message>
    <message>
        <source>GNOME Shell could not run Quillmoor&apos;s Shell extension: see the extension&apos;s errors in GNOME Extensions</source>
        <translation>GNOME Shell n’a pas pu exécuter l’extension Shell de Quillmoor&#xa0;: consultez les erreurs de l’extension dans l’application Extensions de GNOME</translation>
    </message>
    <message>
        <source>GNOME Shell cannot place banners there</source>
        <translation>GNOME Shell ne peut pas placer de bannières à cet endroit</translation>
    </message>
    <message>
        <source>KWin did not take Quillmoor&apos;s script, so Plasma&apos;s banners stay where Plasma puts them: %1</source>
        <translation>KWin n’a pas accepté le script de Quillmoor, les bannières de Plasma restent donc là où Plasma les place&#xa0;: %1</translation>
    </message>
    <message>
        <source>Placing Plasma&apos;s banners with Quillmoor&apos;s KWin script</source>
        <translation>Placement des bannières de Plasma avec le script KWin de Quillmoor</translation>
    </message>
    <message>
        <source>KWin cannot place banners there</source>
        <translation>KWin ne peut pas placer de bannières à cet endroit</translation>
    </message>
    <message>
        <source>Placing mako&apos;s banners with its modes</source>
        <translation>Placement des bannières de mako avec ses modes</translation>
    </message>
    <message>
        <source>Add Quillmoor&apos;s modes to mako&apos;s config to place its banners, then run makoctl reload</source>
        <translation>Ajoutez les modes de Quillmoor à la configuration de mako pour placer ses bannières, puis exécutez makoctl reload</translation>
    </message>
    <message>
        <source>mako cannot place banners there</source>
        <translation>mako ne peut pas placer de bannières à cet endroit</translation>
    </message>
    <message>
        <source>Placing swaync&apos;s banners with its positionX and positionY settings</source>
        <translation>Placement des bannières de swaync avec ses réglages positionX et positionY</translation>
    </message>
    <message>
        <source>swaync cannot place banners in the middle of the screen</source>
        <translation>swaync ne peut pas placer de bannières au milieu de l’écran</translation>
    </message>
    <message>
        <source>swaync places banners there only by its config: set %1 in %2, then run swaync-client -R</source>
        <translation>swaync ne place des bannières à cet endroit que par sa configuration&#xa0;: définissez %1 dans %2, puis exécutez swaync-client -R</translation>
    </message>
    <message>
        <source>swaync places banners there only by its config: copy %1 to %2, set %3 in the copy, then restart swaync</source>
        <translation>swaync ne place des bannières à cet endroit que par sa configuration&#xa0;: copiez %1 vers %2, définissez %3 dans la copie, puis redémarrez swaync</translation>
    </message>
    <message>
        <source>swaync places banners there only by its config: write {%1} to %2, then restart swaync</source>
        <translation>swaync ne place des bannières à cet endroit que par sa configuration&#xa0;: écrivez {%1} dans %2, puis redémarrez swaync</translation>
    </message>
    <message>
        <source>place its banners with Default position in xfce4-notifyd-config</source>
        <translation>réglez l’emplacement de ses bannières avec Position par défaut dans xfce4-notifyd-config</translation>
    </message>
    <message>
        <source>place its banners with Position in mate-notification-properties</source>
        <translation>réglez l’emplacement de ses bannières avec Position dans mate-notification-properties</translation>
    </message>
    <message>
        <source>place its banners with Position in LXQt&apos;s notification settings</source>
        <translation>réglez l’emplacement de ses bannières avec Position dans les paramètres de notification de LXQt</translation>
    </message>
    <message>
        <source>place its banners with bottom-notifications in org.cinnamon.desktop.notifications</source>
        <translation>réglez l’emplacement de ses bannières avec bottom-notifications dans org.cinnamon.desktop.notifications</translation>
    </message>
    <message>
        <source>place its banners with Popup position in Plasma&apos;s notification settings</source>
        <translation>réglez l’emplacement de ses bannières avec Popup position dans les paramètres de notification de Plasma</translation>
    </message>
</context>
</TS>

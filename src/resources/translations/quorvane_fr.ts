<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Localizable</name>
    <message>
        <source>window_title</source>
        <translation>Quorvane Migrator</translation>
    </message>
    <message>
        <source>choose_title</source>
        <translation>Indiquez votre exemplaire de Quorvane</translation>
    </message>
    <message>
        <source>choose_explanation</source>
        <translation>Pour transférer votre achat sur l’App Store vers une licence directe, indiquez d’abord où Quorvane est installé.</translation>
    </message>
    <message>
        <source>drop_hint</source>
        <translation>Déposez ici Quorvane.app, ou le dossier qui le contient</translation>
    </message>
    <message>
        <source>drop_searching</source>
        <translation>Recherche de Quorvane…</translation>
    </message>
    <message>
        <source>drop_nothing_found</source>
        <translation>Aucun Quorvane.app trouvé dans « %1 ».</translation>
    </message>
    <message>
        <source>drop_stop</source>
        <translation>A&amp;rrêter</translation>
    </message>
    <message>
        <source>choose_button</source>
        <translation>&amp;Choisir Quorvane…</translation>
    </message>
    <message>
        <source>generic_choose</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>generic_ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>request_title</source>
        <translation>Où devons-nous envoyer votre licence ?</translation>
    </message>
    <message>
        <source>request_explanation</source>
        <translation>Saisissez l’adresse électronique à laquelle vous souhaitez recevoir votre nouvelle licence. Elle ne sert qu’à vous envoyer cette licence.</translation>
    </message>
    <message>
        <source>request_email_label</source>
        <translation>Adresse é&amp;lectronique :</translation>
    </message>
    <message>
        <source>request_send</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message>
        <source>message_contact</source>
        <translation>Nous &amp;contacter</translation>
    </message>
    <message>
        <source>message_back</source>
        <translation>Re&amp;tour</translation>
    </message>
    <message>
        <source>error_invalid_app</source>
        <translation>Ce n’est pas Quorvane</translation>
    </message>
    <message>
        <source>error_invalid_app_explanation</source>
        <translation>L’application choisie n’est pas l’édition App Store de Quorvane. Choisissez Quorvane.app, qui se trouve en général dans votre dossier Applications.</translation>
    </message>
    <message>
        <source>success_sent_message</source>
        <translation>Votre demande a bien été envoyée</translation>
    </message>
    <message>
        <source>success_sent_message_explanation</source>
        <translation>Merci. Votre nouvelle licence vous parviendra par courriel sous peu. Vous pouvez maintenant fermer cette fenêtre.</translation>
    </message>
    <message>
        <source>success_not_remembered</source>
        <translation>Cet ordinateur n’a pas pu enregistrer l’envoi de la demande ; au prochain démarrage, le formulaire pourra vous être proposé de nouveau.</translation>
    </message>
    <message>
        <source>error_invalid_request</source>
        <translation>Votre demande n’a pas pu être envoyée</translation>
    </message>
    <message>
        <source>error_invalid_request_explanation</source>
        <translation>Rien n’a été modifié. Vous pouvez réessayer, ou nous contacter en indiquant le détail technique ci-dessous.</translation>
    </message>
    <message>
        <source>already_requested</source>
        <translation>Vous avez déjà demandé votre licence</translation>
    </message>
    <message>
        <source>already_requested_explanation</source>
        <translation>Votre demande de migration a déjà été envoyée depuis cet ordinateur. Votre licence est en route vers l’adresse indiquée ; pensez à vérifier aussi votre dossier de courrier indésirable.</translation>
    </message>
    <message>
        <source>error_email_invalid</source>
        <translation>Cette adresse électronique n’est pas valide</translation>
    </message>
    <message>
        <source>error_email_invalid_explanation</source>
        <translation>Saisissez une adresse complète, par exemple nom@exemple.fr, sans espaces.</translation>
    </message>
    <message>
        <source>menu_file</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>menu_about</source>
        <translation>À &amp;propos de Quorvane Migrator</translation>
    </message>
    <message>
        <source>menu_quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>menu_edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>menu_undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>menu_redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>menu_cut</source>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>menu_copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>menu_paste</source>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>menu_select_all</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>menu_help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>menu_contact</source>
        <translation>&amp;Contacter Tarnvik…</translation>
    </message>
    <message>
        <source>about_title</source>
        <translation>À propos de Quorvane Migrator</translation>
    </message>
    <message>
        <source>about_name_version</source>
        <translation>Quorvane Migrator %1</translation>
    </message>
    <message>
        <source>about_description</source>
        <translation>Transfère votre achat de Quorvane sur l’App Store vers une licence directe de Tarnvik.</translation>
    </message>
    <message>
        <source>about_copyright</source>
        <translation>Copyright © 2026 Tarnvik</translation>
    </message>
    <message>
        <source>about_licence</source>
        <translation>Logiciel propriétaire. Tous droits réservés.</translation>
    </message>
    <message>
        <source>cli_usage</source>
        <translation>Utilisation : %1 [OPTION]</translation>
    </message>
    <message>
        <source>cli_help_window</source>
        <translation>Sans option, le programme ouvre sa fenêtre, qui demande une session graphique (X11 ou Wayland).</translation>
    </message>
    <message>
        <source>cli_options</source>
        <translation>Options :</translation>
    </message>
    <message>
        <source>cli_option_help</source>
        <translation>affiche cette aide et quitte</translation>
    </message>
    <message>
        <source>cli_option_version</source>
        <translation>affiche la version et quitte</translation>
    </message>
    <message>
        <source>cli_refused_argument</source>
        <translation>%1 : argument inconnu « %2 »</translation>
    </message>
    <message>
        <source>cli_try_help</source>
        <translation>Essayez « %1 --help » pour plus d’informations.</translation>
    </message>
    <message>
        <source>startup_no_graphical_session</source>
        <translation>%1 : une session graphique est nécessaire, or aucun affichage X11 ni Wayland n’est défini (DISPLAY, WAYLAND_DISPLAY).</translation>
    </message>
    <message>
        <source>startup_cannot_open_display</source>
        <translation>%1 : impossible d’ouvrir l’affichage : l’affichage X11 ou Wayland défini ne répond pas (DISPLAY, WAYLAND_DISPLAY).</translation>
    </message>
    <message>
        <source>startup_name_taken</source>
        <translation>%1 : un autre programme détient le nom %2 sur le bus de session et ne répond pas comme Quorvane Migrator ; fermez-le puis relancez.</translation>
    </message>
    <message>
        <source>a11y_drop_area</source>
        <translation>Zone de dépôt pour Quorvane</translation>
    </message>
    <message>
        <source>a11y_drop_area_description</source>
        <translation>Déposez ici Quorvane.app, ou un dossier qui le contient. Vous pouvez aussi utiliser le bouton « %1 ».</translation>
    </message>
    <message>
        <source>a11y_drop_area_searching</source>
        <translation>Recherche de Quorvane parmi les éléments déposés. Veuillez patienter ; un autre dépôt sera possible ensuite.</translation>
    </message>
    <message>
        <source>a11y_drop_search_stopped</source>
        <translation>Recherche arrêtée ; rien n’a été choisi.</translation>
    </message>
    <message>
        <source>a11y_choose_button_description</source>
        <translation>Ouvre une fenêtre dans laquelle vous choisissez l’application Quorvane installée</translation>
    </message>
    <message>
        <source>a11y_email_field</source>
        <translation>Adresse électronique</translation>
    </message>
    <message>
        <source>a11y_email_field_description</source>
        <translation>L’adresse à laquelle vous recevrez votre nouvelle licence</translation>
    </message>
    <message>
        <source>a11y_send_button_description</source>
        <translation>Envoie votre demande de migration à Tarnvik</translation>
    </message>
    <message>
        <source>a11y_busy_indicator</source>
        <translation>Envoi de votre demande…</translation>
    </message>
    <message>
        <source>a11y_outcome_detail</source>
        <translation>Détail technique, à indiquer si vous nous contactez</translation>
    </message>
    <message>
        <source>a11y_contact_button_description</source>
        <translation>Ouvre la page de contact de Tarnvik dans votre navigateur</translation>
    </message>
    <message>
        <source>a11y_back_button_description</source>
        <translation>Revient à l’étape précédente</translation>
    </message>
    <message>
        <source>request_cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>request_sending</source>
        <translation>Envoi en cours…</translation>
    </message>
    <message>
        <source>message_try_again</source>
        <translation>&amp;Réessayer</translation>
    </message>
    <message>
        <source>message_close</source>
        <translation>Fer&amp;mer</translation>
    </message>
    <message>
        <source>success_sent_to</source>
        <translation>Votre licence sera envoyée à l’adresse %1.</translation>
    </message>
    <message>
        <source>failure_unreachable</source>
        <translation>Le service de migration est injoignable. Vérifiez que cet ordinateur est connecté à Internet, puis réessayez.</translation>
    </message>
    <message>
        <source>failure_connection_lost</source>
        <translation>La connexion a été interrompue avant la réponse du service de migration. Votre demande a peut-être été reçue : si aucune licence n’arrive d’ici un jour, réessayez ou contactez-nous.</translation>
    </message>
    <message>
        <source>failure_insecure</source>
        <translation>Aucune connexion sécurisée n’a pu être établie avec le service de migration : son certificat n’a pas été accepté. Vérifiez la date et l’heure de cet ordinateur, ou essayez depuis un autre réseau.</translation>
    </message>
    <message>
        <source>failure_timed_out</source>
        <translation>Le service de migration n’a pas répondu à temps. Votre demande a peut-être été reçue : si aucune licence n’arrive d’ici un jour, réessayez ou contactez-nous.</translation>
    </message>
    <message>
        <source>failure_service_error</source>
        <translation>Le service de migration n’a pas pu traiter la demande pour le moment. Réessayez plus tard ; si l’échec persiste, contactez-nous.</translation>
    </message>
    <message>
        <source>failure_refused</source>
        <translation>Le service de migration a reçu votre demande et l’a refusée, pour la raison indiquée ci-dessous. Réessayer n’y changera rien : contactez-nous en la citant.</translation>
    </message>
    <message>
        <source>failure_refused_without_reason</source>
        <translation>Le service de migration a reçu votre demande et l’a refusée sans en donner la raison. Réessayer n’y changera rien : contactez-nous en indiquant le détail technique ci-dessous.</translation>
    </message>
    <message>
        <source>failure_unreadable</source>
        <translation>La réponse du service de migration est illisible. Réessayez plus tard ; si l’échec persiste, contactez-nous.</translation>
    </message>
    <message>
        <source>failure_not_sent</source>
        <translation>La demande n’a pas pu être préparée sur cet ordinateur.</translation>
    </message>
    <message>
        <source>contact_dialog_title</source>
        <translation>Contacter Tarnvik</translation>
    </message>
    <message>
        <source>contact_dialog_explanation</source>
        <translation>Aucun navigateur web n’a pu être ouvert. Pour nous contacter, ouvrez cette adresse dans un navigateur :</translation>
    </message>
    <message>
        <source>contact_dialog_address</source>
        <translation>Adresse de la page de contact</translation>
    </message>
    <message>
        <source>contact_dialog_copy</source>
        <translation>&amp;Copier l’adresse</translation>
    </message>
    <message>
        <source>site_dialog_address</source>
        <translation>Adresse du site web</translation>
    </message>
    <message>
        <source>site_dialog_explanation</source>
        <translation>Aucun navigateur web n’a pu être ouvert. Pour visiter notre site, ouvrez cette adresse dans un navigateur :</translation>
    </message>
    <message>
        <source>site_dialog_title</source>
        <translation>Site web de Tarnvik</translation>
    </message>
    <message>
        <source>contact_dialog_copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>a11y_clear_email</source>
        <translation>Effacer l’adresse</translation>
    </message>
    <message>
        <source>panel_title</source>
        <translation>Choisir Quorvane</translation>
    </message>
    <message>
        <source>panel_filter</source>
        <translation>Applications (*.app)</translation>
    </message>
    <message>
        <source>panel_application_type</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>panel_folder_type</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>request_contents_summary</source>
        <translation>La demande contient le nom et les versions de votre exemplaire de Quorvane, son reçu de l’App Store, votre langue et cette adresse. Cet ordinateur ne garde que le fait que la demande a été acceptée.</translation>
    </message>
    <message>
        <source>request_contents_summary_no_receipt</source>
        <translation>La demande contient le nom et les versions de votre exemplaire de Quorvane, votre langue et cette adresse, mais aucun reçu de l’App Store : cet exemplaire n’en contient aucun de lisible. Cet ordinateur ne garde que le fait que la demande a été acceptée.</translation>
    </message>
    <message>
        <source>request_details</source>
        <translation>Dé&amp;tails</translation>
    </message>
    <message>
        <source>request_no_receipt</source>
        <translation>Cet exemplaire de Quorvane ne contient aucun reçu de l’App Store lisible. Vous pouvez tout de même envoyer la demande, mais le service la refusera très probablement : choisissez si possible l’exemplaire acheté sur l’App Store.</translation>
    </message>
    <message>
        <source>request_chosen_copy</source>
        <translation>L’exemplaire de Quorvane visé par la demande : %1, dans %2</translation>
    </message>
    <message>
        <source>request_change_copy</source>
        <translation>C&amp;hanger…</translation>
    </message>
    <message>
        <source>details_field</source>
        <translation>Champ</translation>
    </message>
    <message>
        <source>details_value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>details_receipt</source>
        <translation>Reçu de l’App Store, %1 octets</translation>
    </message>
    <message>
        <source>details_empty</source>
        <translation>(vide)</translation>
    </message>
    <message>
        <source>details_app_name</source>
        <translation>Nom de l’application</translation>
    </message>
    <message>
        <source>details_app_identifier</source>
        <translation>Identifiant de l’application</translation>
    </message>
    <message>
        <source>details_build</source>
        <translation>Numéro de build</translation>
    </message>
    <message>
        <source>details_version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>details_language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>details_request_kind</source>
        <translation>Type de demande</translation>
    </message>
    <message>
        <source>details_migration_id</source>
        <translation>Identifiant de migration</translation>
    </message>
    <message>
        <source>details_message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>details_name</source>
        <translation>Nom (votre adresse)</translation>
    </message>
    <message>
        <source>details_email</source>
        <translation>Adresse électronique</translation>
    </message>
    <message>
        <source>details_receipt_label</source>
        <translation>Reçu</translation>
    </message>
    <message>
        <source>a11y_request_details</source>
        <translation>Contenu de la demande</translation>
    </message>
    <message>
        <source>a11y_details_shown</source>
        <translation>Détails affichés plus bas</translation>
    </message>
    <message>
        <source>a11y_details_hidden</source>
        <translation>Détails masqués</translation>
    </message>
    <message>
        <source>error_request_declined</source>
        <translation>Votre demande a été refusée</translation>
    </message>
    <message>
        <source>error_no_answer</source>
        <translation>Pas de réponse du service de migration</translation>
    </message>
    <message>
        <source>error_service_failed</source>
        <translation>Le service de migration a rencontré un problème</translation>
    </message>
    <message>
        <source>message_copy_details</source>
        <translation>Co&amp;pier les détails</translation>
    </message>
    <message>
        <source>a11y_copy_details_description</source>
        <translation>Copie le détail technique, à coller dans un message à notre intention</translation>
    </message>
    <message>
        <source>a11y_outcome_support</source>
        <translation>Détail technique pour l’assistance</translation>
    </message>
    <message>
        <source>request_cancelled_may_have_arrived</source>
        <translation>L’envoi a été annulé, mais la demande est peut-être déjà parvenue au service de migration. Si une licence arrive, inutile de renvoyer la demande.</translation>
    </message>
</context>
</TS>

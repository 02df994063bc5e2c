<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="window_title">
        <source>Quorvane Migrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="choose_title">
        <source>Locate your copy of Quorvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="choose_explanation">
        <source>To move your App&#xa0;Store purchase to a direct licence, first show us where Quorvane is installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="drop_hint">
        <source>Drop Quorvane.app, or the folder that contains it, here</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="drop_searching">
        <source>Looking for Quorvane…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="drop_nothing_found">
        <source>No Quorvane.app found in “%1”.</source>
        <extracomment>%1: the name of the dropped folder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="drop_stop">
        <source>&amp;Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="choose_button">
        <source>&amp;Choose Quorvane…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="generic_choose">
        <source>Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="generic_ok">
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_title">
        <source>Where should we send your licence?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_explanation">
        <source>Enter the e-mail address at which you would like to receive your new licence. We use it only to send you the licence.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_email_label">
        <source>E-&amp;mail address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_send">
        <source>&amp;Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="message_contact">
        <source>&amp;Contact Us</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="message_back">
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_invalid_app">
        <source>This is not Quorvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_invalid_app_explanation">
        <source>The application you chose is not the App&#xa0;Store edition of Quorvane. Please choose Quorvane.app, usually found in your Applications folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="success_sent_message">
        <source>Your request has been sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="success_sent_message_explanation">
        <source>Thank you. Your new licence will arrive by e-mail shortly. You can now close this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="success_not_remembered">
        <source>This computer could not record that the request was sent, so the next start may offer this form again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_invalid_request">
        <source>Your request could not be sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_invalid_request_explanation">
        <source>Nothing has changed. You can try again, or contact us and quote the technical detail below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="already_requested">
        <source>You have already requested your licence</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="already_requested_explanation">
        <source>Your migration request was sent from this computer earlier. Your licence is on its way to the address you gave; please also check your junk mail folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_email_invalid">
        <source>This e-mail address is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_email_invalid_explanation">
        <source>Please enter a complete address such as name@example.com, without spaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_file">
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_about">
        <source>&amp;About Quorvane Migrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_quit">
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_edit">
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_undo">
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_redo">
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_cut">
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_copy">
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_paste">
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_select_all">
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_help">
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_contact">
        <source>&amp;Contact Tarnvik…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_title">
        <source>About Quorvane Migrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_name_version">
        <source>Quorvane Migrator %1</source>
        <extracomment>%1: the version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_description">
        <source>Moves your App&#xa0;Store purchase of Quorvane to a direct licence from Tarnvik.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_copyright">
        <source>Copyright © 2026 Tarnvik</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_licence">
        <source>Proprietary software. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_usage">
        <source>Usage: %1 [OPTION]</source>
        <extracomment>%1: the name the program was started by</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_help_window">
        <source>Without an option it opens its window, which needs a graphical session (X11 or Wayland).</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_options">
        <source>Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_option_help">
        <source>show this help and exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_option_version">
        <source>show the version and exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_refused_argument">
        <source>%1: unknown argument “%2”</source>
        <extracomment>%1: the program&apos;s name; %2: the argument it refuses</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="cli_try_help">
        <source>Try “%1 --help” for more information.</source>
        <extracomment>%1: the program&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_no_graphical_session">
        <source>%1: needs a graphical session, but no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY).</source>
        <extracomment>%1: the program&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_cannot_open_display">
        <source>%1: cannot open the display: the X11 or Wayland display that is set does not answer (DISPLAY, WAYLAND_DISPLAY).</source>
        <extracomment>%1: the program&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_name_taken">
        <source>%1: another program holds the name %2 on the session bus and does not answer as Quorvane Migrator; close it and start again.</source>
        <extracomment>%1: the program&apos;s name; %2: the name it owns on the session bus</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_drop_area">
        <source>Drop area for Quorvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_drop_area_description">
        <source>Drop Quorvane.app, or a folder that contains it, here. You can also use the “%1” button.</source>
        <extracomment>%1: the text of the Choose button</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_drop_area_searching">
        <source>Looking for Quorvane among the dropped items. Please wait; another drop is possible once this is done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_drop_search_stopped">
        <source>Search stopped; nothing was chosen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_choose_button_description">
        <source>Opens a dialog in which you choose the installed Quorvane application</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_email_field">
        <source>E-mail address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_email_field_description">
        <source>The address at which you will receive your new licence</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_send_button_description">
        <source>Sends your migration request to Tarnvik</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_busy_indicator">
        <source>Sending your request…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_outcome_detail">
        <source>Technical detail, to quote when you contact us</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_contact_button_description">
        <source>Opens Tarnvik’s contact page in your web browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_back_button_description">
        <source>Returns to the previous step</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_cancel">
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_sending">
        <source>Sending…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="message_try_again">
        <source>&amp;Try Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="message_close">
        <source>Cl&amp;ose</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="success_sent_to">
        <source>Your licence will be sent to %1.</source>
        <extracomment>%1: the e-mail address</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_unreachable">
        <source>The migration service could not be reached. Check that this computer is connected to the Internet, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_connection_lost">
        <source>The connection broke off before the migration service answered. Your request may have been received: if no licence arrives within a day, try again or contact us.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_insecure">
        <source>No secure connection to the migration service could be made: its certificate was not accepted. Check the date and time of this computer, or try from another network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_timed_out">
        <source>The migration service did not answer in time. Your request may have been received: if no licence arrives within a day, try again or contact us.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_service_error">
        <source>The migration service could not handle the request just now. Try again later; if it keeps failing, contact us.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_refused">
        <source>The migration service received your request and declined it, for the reason shown below. Trying again will not help: please contact us and quote it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_refused_without_reason">
        <source>The migration service received your request and declined it without giving a reason. Trying again will not help: please contact us and quote the technical detail below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_unreadable">
        <source>The answer of the migration service could not be read. Try again later; if it keeps failing, contact us.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="failure_not_sent">
        <source>The request could not be prepared on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="contact_dialog_title">
        <source>Contact Tarnvik</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="contact_dialog_explanation">
        <source>No web browser could be opened. To contact us, open this address in a browser:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="contact_dialog_address">
        <source>Address of the contact page</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="contact_dialog_copy">
        <source>&amp;Copy Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="site_dialog_address">
        <source>Address of the web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="site_dialog_explanation">
        <source>No web browser could be opened. To visit our site, open this address in a browser:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="site_dialog_title">
        <source>Tarnvik’s Web Site</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="contact_dialog_copied">
        <source>Copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_clear_email">
        <source>Clear the address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="panel_title">
        <source>Choose Quorvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="panel_filter">
        <source>Applications (*.app)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="panel_application_type">
        <source>Application</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="panel_folder_type">
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_contents_summary">
        <source>The request carries the name and versions of your copy of Quorvane, its App&#xa0;Store receipt, your language and this address. Nothing is stored on this computer but the fact that the request was accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_contents_summary_no_receipt">
        <source>The request carries the name and versions of your copy of Quorvane, your language and this address, but no App&#xa0;Store receipt: this copy holds none that can be read. Nothing is stored on this computer but the fact that the request was accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_details">
        <source>&amp;Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_no_receipt">
        <source>This copy of Quorvane holds no App&#xa0;Store receipt that can be read. The request can still be sent, but the service will most likely decline it: choose the copy you bought on the App&#xa0;Store if you have it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_chosen_copy">
        <source>The copy of Quorvane the request is about: %1, in %2</source>
        <extracomment>%1: the application&apos;s name and version; %2: its folder</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_change_copy">
        <source>Ch&amp;ange…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_field">
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_value">
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_receipt">
        <source>App&#xa0;Store receipt, %1 bytes</source>
        <extracomment>%1: the size of the receipt</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_empty">
        <source>(empty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_request_details">
        <source>What the request carries</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_request_declined">
        <source>Your request was declined</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_no_answer">
        <source>No answer from the migration service</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="error_service_failed">
        <source>The migration service had a problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="message_copy_details">
        <source>Cop&amp;y Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_copy_details_description">
        <source>Copies the technical detail, to paste into a message to us</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_outcome_support">
        <source>Technical detail for support</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="request_cancelled_may_have_arrived">
        <source>Sending was cancelled, but the request may already have reached the migration service. If a licence arrives, there is no need to send again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_generic_name">
        <source>Licence Migration</source>
        <extracomment>The kind of program, in the launcher</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_summary">
        <source>Move your App&#xa0;Store purchase of Quorvane to a direct licence</source>
        <extracomment>One line, without a full stop: the launcher&apos;s tooltip and the software centre&apos;s summary</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_keywords">
        <source>Quorvane;licence;license;migration;Tarnvik;</source>
        <extracomment>Words the launcher&apos;s search finds the program by, each followed by a semicolon</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_description">
        <source>Quorvane Migrator asks Tarnvik for a direct licence of Quorvane in exchange for a copy bought on the App&#xa0;Store. Choose the installed Quorvane application, enter your e-mail address and send: the licence arrives by e-mail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_screenshot_choose">
        <source>Choosing the installed application</source>
        <extracomment>Caption of a screenshot in the software centre</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_screenshot_request">
        <source>Typing the address at which the licence should arrive</source>
        <extracomment>Caption of a screenshot in the software centre</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_screenshot_sent">
        <source>The request is sent</source>
        <extracomment>Caption of a screenshot in the software centre</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="metadata_screenshot_refused">
        <source>The service refused the request: a detail and a way to contact Tarnvik</source>
        <extracomment>Caption of a screenshot in the software centre</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_platform_plugin_missing">
        <source>%1: Qt has no platform plugin “%2” (QT_QPA_PLATFORM names it).</source>
        <extracomment>%1: the program&apos;s name; %2: the plugin&apos;s name, as QT_QPA_PLATFORM gives it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_platform_plugins_available">
        <source>%1: the platform plugins Qt has here: %2.</source>
        <extracomment>%1: the program&apos;s name; %2: Qt&apos;s platform plugins, as Qt lists them</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_platform_plugin_failed">
        <source>%1: Qt&apos;s platform plugin “%2” is there but could not start; QT_DEBUG_PLUGINS=1 shows Qt&apos;s account of it.</source>
        <extracomment>%1: the program&apos;s name; %2: the plugin&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_platform_plugin_gave_up">
        <source>%1: Qt&apos;s platform plugin could not start: %2</source>
        <extracomment>%1: the program&apos;s name; %2: the plugin&apos;s own words, in English</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="startup_platform_failed">
        <source>%1: the window cannot open: Qt could not start a platform plugin; QT_DEBUG_PLUGINS=1 shows why.</source>
        <extracomment>%1: the program&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_about_qt">
        <source>About &amp;Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_libraries">
        <source>Quorvane Migrator uses Qt and libplist, free software under the GNU Lesser General Public License; the details name them, with their licences and where their source is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_notices_title">
        <source>Third-party software</source>
        <extracomment>The heading of the details of the About box</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_notice_source">
        <source>Source code: %1</source>
        <extracomment>%1: the address of a library&apos;s source code</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_notice_replace">
        <source>Quorvane Migrator uses these libraries as shared libraries of the system: you may replace them with versions of your own, and nothing in the licence of Quorvane Migrator forbids it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="about_notice_licence_texts">
        <source>The texts of these licences: %1</source>
        <extracomment>%1: the addresses of the licences&apos; texts</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message id="menu_close">
        <source>&amp;Close Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_app_name">
        <source>Application name</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_app_identifier">
        <source>Application identifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_build">
        <source>Build number</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_version">
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_language">
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_request_kind">
        <source>Kind of request</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_migration_id">
        <source>Migration identifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_message">
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_name">
        <source>Name (your address)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_email">
        <source>E-mail address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="details_receipt_label">
        <source>Receipt</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_details_shown">
        <source>Details shown below</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="a11y_details_hidden">
        <source>Details hidden</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

#pragma once

#include <QtGlobal>

// Every key of the string table with its English text, the source that Qt
// Linguist shows the translator. lupdate reads the texts from the //%
// comments and the notes for the translator from the //: comments. The
// program itself never includes this file: it asks the string table by key
// (Localizable, StringTable::text, xibLocKey in the interface file), and the
// templates of the desktop entry and the metadata name keys as @key@.
//
// A key is added here, with its text, before it is used; the translation
// test checks that every key the code and the interface file use is listed
// here and that every key listed here is used.
namespace SourceTexts {

inline constexpr const char *keys[] = {
    // The window and its menus
    //% "Quorvane Migrator"
    QT_TRID_NOOP("window_title"),
    //% "&File"
    QT_TRID_NOOP("menu_file"),
    //% "&About Quorvane Migrator"
    QT_TRID_NOOP("menu_about"),
    //% "About &Qt"
    QT_TRID_NOOP("menu_about_qt"),
    //% "&Close Window"
    QT_TRID_NOOP("menu_close"),
    //% "&Quit"
    QT_TRID_NOOP("menu_quit"),
    //% "&Edit"
    QT_TRID_NOOP("menu_edit"),
    //% "&Undo"
    QT_TRID_NOOP("menu_undo"),
    //% "&Redo"
    QT_TRID_NOOP("menu_redo"),
    //% "Cu&t"
    QT_TRID_NOOP("menu_cut"),
    //% "&Copy"
    QT_TRID_NOOP("menu_copy"),
    //% "&Paste"
    QT_TRID_NOOP("menu_paste"),
    //% "Select &All"
    QT_TRID_NOOP("menu_select_all"),
    //% "&Help"
    QT_TRID_NOOP("menu_help"),
    //% "&Contact Tarnvik…"
    QT_TRID_NOOP("menu_contact"),

    // Choosing the application: the first page, the drop area and the open panel
    //% "Locate your copy of Quorvane"
    QT_TRID_NOOP("choose_title"),
    //% "To move your App\u00a0Store purchase to a direct licence, first show us where Quorvane is installed."
    QT_TRID_NOOP("choose_explanation"),
    //% "Drop Quorvane.app, or the folder that contains it, here"
    QT_TRID_NOOP("drop_hint"),
    //% "Looking for Quorvane…"
    QT_TRID_NOOP("drop_searching"),
    //: %1: the name of the dropped folder
    //% "No Quorvane.app found in “%1”."
    QT_TRID_NOOP("drop_nothing_found"),
    //% "&Stop"
    QT_TRID_NOOP("drop_stop"),
    //% "&Choose Quorvane…"
    QT_TRID_NOOP("choose_button"),
    //% "Choose"
    QT_TRID_NOOP("generic_choose"),
    //% "Drop area for Quorvane"
    QT_TRID_NOOP("a11y_drop_area"),
    //: %1: the text of the Choose button
    //% "Drop Quorvane.app, or a folder that contains it, here. You can also use the “%1” button."
    QT_TRID_NOOP("a11y_drop_area_description"),
    //% "Looking for Quorvane among the dropped items. Please wait; another drop is possible once this is done."
    QT_TRID_NOOP("a11y_drop_area_searching"),
    //% "Search stopped; nothing was chosen."
    QT_TRID_NOOP("a11y_drop_search_stopped"),
    //% "Opens a dialog in which you choose the installed Quorvane application"
    QT_TRID_NOOP("a11y_choose_button_description"),
    //% "Choose Quorvane"
    QT_TRID_NOOP("panel_title"),
    //% "Applications (*.app)"
    QT_TRID_NOOP("panel_filter"),
    //% "Application"
    QT_TRID_NOOP("panel_application_type"),
    //% "Folder"
    QT_TRID_NOOP("panel_folder_type"),

    // The request form, the address check and what the request carries
    //% "OK"
    QT_TRID_NOOP("generic_ok"),
    //% "Where should we send your licence?"
    QT_TRID_NOOP("request_title"),
    //% "Enter the e-mail address at which you would like to receive your new licence. We use it only to send "
    //% "you the licence."
    QT_TRID_NOOP("request_explanation"),
    //% "E-&mail address:"
    QT_TRID_NOOP("request_email_label"),
    //% "&Send"
    QT_TRID_NOOP("request_send"),
    //% "This e-mail address is not valid"
    QT_TRID_NOOP("error_email_invalid"),
    //% "Please enter a complete address such as name@example.com, without spaces."
    QT_TRID_NOOP("error_email_invalid_explanation"),
    //% "E-mail address"
    QT_TRID_NOOP("a11y_email_field"),
    //% "The address at which you will receive your new licence"
    QT_TRID_NOOP("a11y_email_field_description"),
    //% "Sends your migration request to Tarnvik"
    QT_TRID_NOOP("a11y_send_button_description"),
    //% "Sending your request…"
    QT_TRID_NOOP("a11y_busy_indicator"),
    //% "&Cancel"
    QT_TRID_NOOP("request_cancel"),
    //% "Sending…"
    QT_TRID_NOOP("request_sending"),
    //% "Clear the address"
    QT_TRID_NOOP("a11y_clear_email"),
    //% "The request carries the name and versions of your copy of Quorvane, its App\u00a0Store receipt, your "
    //% "language and this address. Nothing is stored on this computer but the fact that the request was "
    //% "accepted."
    QT_TRID_NOOP("request_contents_summary"),
    //% "The request carries the name and versions of your copy of Quorvane, your language and this address, "
    //% "but no App\u00a0Store receipt: this copy holds none that can be read. Nothing is stored on this "
    //% "computer but the fact that the request was accepted."
    QT_TRID_NOOP("request_contents_summary_no_receipt"),
    //% "&Details"
    QT_TRID_NOOP("request_details"),
    //% "This copy of Quorvane holds no App\u00a0Store receipt that can be read. The request can still be "
    //% "sent, but the service will most likely decline it: choose the copy you bought on the App\u00a0Store "
    //% "if you have it."
    QT_TRID_NOOP("request_no_receipt"),
    //: %1: the application's name and version; %2: its folder
    //% "The copy of Quorvane the request is about: %1, in %2"
    QT_TRID_NOOP("request_chosen_copy"),
    //% "Ch&ange…"
    QT_TRID_NOOP("request_change_copy"),
    //% "Field"
    QT_TRID_NOOP("details_field"),
    //% "Value"
    QT_TRID_NOOP("details_value"),
    // What each field of the request is, as a row of that list names it
    //% "Application name"
    QT_TRID_NOOP("details_app_name"),
    //% "Application identifier"
    QT_TRID_NOOP("details_app_identifier"),
    //% "Build number"
    QT_TRID_NOOP("details_build"),
    //% "Version"
    QT_TRID_NOOP("details_version"),
    //% "Language"
    QT_TRID_NOOP("details_language"),
    //% "Kind of request"
    QT_TRID_NOOP("details_request_kind"),
    //% "Migration identifier"
    QT_TRID_NOOP("details_migration_id"),
    //% "Message"
    QT_TRID_NOOP("details_message"),
    //% "Name (your address)"
    QT_TRID_NOOP("details_name"),
    //% "E-mail address"
    QT_TRID_NOOP("details_email"),
    //% "Receipt"
    QT_TRID_NOOP("details_receipt_label"),
    //: %1: the size of the receipt
    //% "App\u00a0Store receipt, %1 bytes"
    QT_TRID_NOOP("details_receipt"),
    //% "(empty)"
    QT_TRID_NOOP("details_empty"),
    //% "What the request carries"
    QT_TRID_NOOP("a11y_request_details"),
    //% "Details shown below"
    QT_TRID_NOOP("a11y_details_shown"),
    //% "Details hidden"
    QT_TRID_NOOP("a11y_details_hidden"),
    //% "Sending was cancelled, but the request may already have reached the migration service. If a licence "
    //% "arrives, there is no need to send again."
    QT_TRID_NOOP("request_cancelled_may_have_arrived"),

    // Outcomes
    //% "&Contact Us"
    QT_TRID_NOOP("message_contact"),
    //% "&Back"
    QT_TRID_NOOP("message_back"),
    //% "This is not Quorvane"
    QT_TRID_NOOP("error_invalid_app"),
    //% "The application you chose is not the App\u00a0Store edition of Quorvane. Please choose Quorvane.app, "
    //% "usually found in your Applications folder."
    QT_TRID_NOOP("error_invalid_app_explanation"),
    //% "Your request has been sent"
    QT_TRID_NOOP("success_sent_message"),
    //% "Thank you. Your new licence will arrive by e-mail shortly. You can now close this window."
    QT_TRID_NOOP("success_sent_message_explanation"),
    //% "This computer could not record that the request was sent, so the next start may offer this form again."
    QT_TRID_NOOP("success_not_remembered"),
    //% "Your request could not be sent"
    QT_TRID_NOOP("error_invalid_request"),
    //% "Nothing has changed. You can try again, or contact us and quote the technical detail below."
    QT_TRID_NOOP("error_invalid_request_explanation"),
    //% "You have already requested your licence"
    QT_TRID_NOOP("already_requested"),
    //% "Your migration request was sent from this computer earlier. Your licence is on its way to the address "
    //% "you gave; please also check your junk mail folder."
    QT_TRID_NOOP("already_requested_explanation"),
    //% "Technical detail, to quote when you contact us"
    QT_TRID_NOOP("a11y_outcome_detail"),
    //% "Opens Tarnvik’s contact page in your web browser"
    QT_TRID_NOOP("a11y_contact_button_description"),
    //% "Returns to the previous step"
    QT_TRID_NOOP("a11y_back_button_description"),
    //% "&Try Again"
    QT_TRID_NOOP("message_try_again"),
    //% "Cl&ose"
    QT_TRID_NOOP("message_close"),
    //: %1: the e-mail address
    //% "Your licence will be sent to %1."
    QT_TRID_NOOP("success_sent_to"),
    //% "Your request was declined"
    QT_TRID_NOOP("error_request_declined"),
    //% "No answer from the migration service"
    QT_TRID_NOOP("error_no_answer"),
    //% "The migration service had a problem"
    QT_TRID_NOOP("error_service_failed"),
    //% "Cop&y Details"
    QT_TRID_NOOP("message_copy_details"),
    //% "Copies the technical detail, to paste into a message to us"
    QT_TRID_NOOP("a11y_copy_details_description"),
    //% "Technical detail for support"
    QT_TRID_NOOP("a11y_outcome_support"),

    // Why a request failed, by cause
    //% "The migration service could not be reached. Check that this computer is connected to the Internet, "
    //% "then try again."
    QT_TRID_NOOP("failure_unreachable"),
    //% "The connection broke off before the migration service answered. Your request may have been received: "
    //% "if no licence arrives within a day, try again or contact us."
    QT_TRID_NOOP("failure_connection_lost"),
    //% "No secure connection to the migration service could be made: its certificate was not accepted. Check "
    //% "the date and time of this computer, or try from another network."
    QT_TRID_NOOP("failure_insecure"),
    //% "The migration service did not answer in time. Your request may have been received: if no licence "
    //% "arrives within a day, try again or contact us."
    QT_TRID_NOOP("failure_timed_out"),
    //% "The migration service could not handle the request just now. Try again later; if it keeps failing, contact us."
    QT_TRID_NOOP("failure_service_error"),
    //% "The migration service received your request and declined it, for the reason shown below. Trying again "
    //% "will not help: please contact us and quote it."
    QT_TRID_NOOP("failure_refused"),
    //% "The migration service received your request and declined it without giving a reason. Trying again "
    //% "will not help: please contact us and quote the technical detail below."
    QT_TRID_NOOP("failure_refused_without_reason"),
    //% "The answer of the migration service could not be read. Try again later; if it keeps failing, contact us."
    QT_TRID_NOOP("failure_unreadable"),
    //% "The request could not be prepared on this computer."
    QT_TRID_NOOP("failure_not_sent"),

    // The dialog that offers a page's address when no browser opens
    //% "Contact Tarnvik"
    QT_TRID_NOOP("contact_dialog_title"),
    //% "No web browser could be opened. To contact us, open this address in a browser:"
    QT_TRID_NOOP("contact_dialog_explanation"),
    //% "Address of the contact page"
    QT_TRID_NOOP("contact_dialog_address"),
    //% "&Copy Address"
    QT_TRID_NOOP("contact_dialog_copy"),
    //% "Address of the web site"
    QT_TRID_NOOP("site_dialog_address"),
    //% "No web browser could be opened. To visit our site, open this address in a browser:"
    QT_TRID_NOOP("site_dialog_explanation"),
    //% "Tarnvik’s Web Site"
    QT_TRID_NOOP("site_dialog_title"),
    //% "Copied"
    QT_TRID_NOOP("contact_dialog_copied"),

    // The About box, also --version
    //% "About Quorvane Migrator"
    QT_TRID_NOOP("about_title"),
    //: %1: the version
    //% "Quorvane Migrator %1"
    QT_TRID_NOOP("about_name_version"),
    //% "Moves your App\u00a0Store purchase of Quorvane to a direct licence from Tarnvik."
    QT_TRID_NOOP("about_description"),
    //% "Copyright © 2026 Tarnvik"
    QT_TRID_NOOP("about_copyright"),
    //% "Proprietary software. All rights reserved."
    QT_TRID_NOOP("about_licence"),
    //% "Quorvane Migrator uses Qt and libplist, free software under the GNU Lesser General Public License; the "
    //% "details name them, with their licences and where their source is."
    QT_TRID_NOOP("about_libraries"),
    //: The heading of the details of the About box
    //% "Third-party software"
    QT_TRID_NOOP("about_notices_title"),
    //: %1: the address of a library's source code
    //% "Source code: %1"
    QT_TRID_NOOP("about_notice_source"),
    //% "Quorvane Migrator uses these libraries as shared libraries of the system: you may replace them with versions "
    //% "of your own, and nothing in the licence of Quorvane Migrator forbids it."
    QT_TRID_NOOP("about_notice_replace"),
    //: %1: the addresses of the licences' texts
    //% "The texts of these licences: %1"
    QT_TRID_NOOP("about_notice_licence_texts"),

    // The command line and start-up
    //: %1: the name the program was started by
    //% "Usage: %1 [OPTION]"
    QT_TRID_NOOP("cli_usage"),
    //% "Without an option it opens its window, which needs a graphical session (X11 or Wayland)."
    QT_TRID_NOOP("cli_help_window"),
    //% "Options:"
    QT_TRID_NOOP("cli_options"),
    //% "show this help and exit"
    QT_TRID_NOOP("cli_option_help"),
    //% "show the version and exit"
    QT_TRID_NOOP("cli_option_version"),
    //: %1: the program's name; %2: the argument it refuses
    //% "%1: unknown argument “%2”"
    QT_TRID_NOOP("cli_refused_argument"),
    //: %1: the program's name
    //% "Try “%1 --help” for more information."
    QT_TRID_NOOP("cli_try_help"),
    //: %1: the program's name
    //% "%1: needs a graphical session, but no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY)."
    QT_TRID_NOOP("startup_no_graphical_session"),
    //: %1: the program's name
    //% "%1: cannot open the display: the X11 or Wayland display that is set does not answer (DISPLAY, "
    //% "WAYLAND_DISPLAY)."
    QT_TRID_NOOP("startup_cannot_open_display"),
    //: %1: the program's name; %2: the name it owns on the session bus
    //% "%1: another program holds the name %2 on the session bus and does not answer as Quorvane Migrator; "
    //% "close it and start again."
    QT_TRID_NOOP("startup_name_taken"),
    //: %1: the program's name; %2: the plugin's name, as QT_QPA_PLATFORM gives it
    //% "%1: Qt has no platform plugin “%2” (QT_QPA_PLATFORM names it)."
    QT_TRID_NOOP("startup_platform_plugin_missing"),
    //: %1: the program's name; %2: Qt's platform plugins, as Qt lists them
    //% "%1: the platform plugins Qt has here: %2."
    QT_TRID_NOOP("startup_platform_plugins_available"),
    //: %1: the program's name; %2: the plugin's name
    //% "%1: Qt's platform plugin “%2” is there but could not start; QT_DEBUG_PLUGINS=1 shows Qt's account of it."
    QT_TRID_NOOP("startup_platform_plugin_failed"),
    //: %1: the program's name; %2: the plugin's own words, in English
    //% "%1: Qt's platform plugin could not start: %2"
    QT_TRID_NOOP("startup_platform_plugin_gave_up"),
    //: %1: the program's name
    //% "%1: the window cannot open: Qt could not start a platform plugin; QT_DEBUG_PLUGINS=1 shows why."
    QT_TRID_NOOP("startup_platform_failed"),

    // The launcher's entry and the software centre's description (the
    // desktop entry and the AppStream metadata; the window never shows them)
    //: The kind of program, in the launcher
    //% "Licence Migration"
    QT_TRID_NOOP("metadata_generic_name"),
    //: One line, without a full stop: the launcher's tooltip and the software centre's summary
    //% "Move your App\u00a0Store purchase of Quorvane to a direct licence"
    QT_TRID_NOOP("metadata_summary"),
    //: Words the launcher's search finds the program by, each followed by a semicolon
    //% "Quorvane;licence;license;migration;Tarnvik;"
    QT_TRID_NOOP("metadata_keywords"),
    //% "Quorvane Migrator asks Tarnvik for a direct licence of Quorvane in exchange for a copy bought on the "
    //% "App\u00a0Store. Choose the installed Quorvane application, enter your e-mail address and send: the "
    //% "licence arrives by e-mail."
    QT_TRID_NOOP("metadata_description"),
    //: Caption of a screenshot in the software centre
    //% "Choosing the installed application"
    QT_TRID_NOOP("metadata_screenshot_choose"),
    //: Caption of a screenshot in the software centre
    //% "Typing the address at which the licence should arrive"
    QT_TRID_NOOP("metadata_screenshot_request"),
    //: Caption of a screenshot in the software centre
    //% "The request is sent"
    QT_TRID_NOOP("metadata_screenshot_sent"),
    //: Caption of a screenshot in the software centre
    //% "The service refused the request: a detail and a way to contact Tarnvik"
    QT_TRID_NOOP("metadata_screenshot_refused"),
};

} // namespace SourceTexts

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Localizable</name>
    <message>
        <source>window_title</source>
        <translation>Quorvane Migrator</translation>
    </message>
    <message>
        <source>choose_title</source>
        <translation>Locate your copy of Quorvane</translation>
    </message>
    <message>
        <source>choose_explanation</source>
        <translation>To move your App Store purchase to a direct licence, first show us where Quorvane is installed.</translation>
    </message>
    <message>
        <source>drop_hint</source>
        <translation>Drop Quorvane.app, or the folder that contains it, here</translation>
    </message>
    <message>
        <source>drop_searching</source>
        <translation>Looking for Quorvane…</translation>
    </message>
    <message>
        <source>drop_nothing_found</source>
        <translation>No Quorvane.app found in “%1”.</translation>
    </message>
    <message>
        <source>drop_stop</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>choose_button</source>
        <translation>&amp;Choose Quorvane…</translation>
    </message>
    <message>
        <source>generic_choose</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>generic_ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>request_title</source>
        <translation>Where should we send your licence?</translation>
    </message>
    <message>
        <source>request_explanation</source>
        <translation>Enter the e-mail address at which you would like to receive your new licence. We use it only to send you the licence.</translation>
    </message>
    <message>
        <source>request_email_label</source>
        <translation>E-&amp;mail address:</translation>
    </message>
    <message>
        <source>request_send</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>message_contact</source>
        <translation>&amp;Contact Us</translation>
    </message>
    <message>
        <source>message_back</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>error_invalid_app</source>
        <translation>This is not Quorvane</translation>
    </message>
    <message>
        <source>error_invalid_app_explanation</source>
        <translation>The application you chose is not the App Store edition of Quorvane. Please choose Quorvane.app, usually found in your Applications folder.</translation>
    </message>
    <message>
        <source>success_sent_message</source>
        <translation>Your request has been sent</translation>
    </message>
    <message>
        <source>success_sent_message_explanation</source>
        <translation>Thank you. Your new licence will arrive by e-mail shortly. You can now close this window.</translation>
    </message>
    <message>
        <source>success_not_remembered</source>
        <translation>This computer could not record that the request was sent, so the next start may offer this form again.</translation>
    </message>
    <message>
        <source>error_invalid_request</source>
        <translation>Your request could not be sent</translation>
    </message>
    <message>
        <source>error_invalid_request_explanation</source>
        <translation>Nothing has changed. You can try again, or contact us and quote the technical detail below.</translation>
    </message>
    <message>
        <source>already_requested</source>
        <translation>You have already requested your licence</translation>
    </message>
    <message>
        <source>already_requested_explanation</source>
        <translation>Your migration request was sent from this computer earlier. Your licence is on its way to the address you gave; please also check your junk mail folder.</translation>
    </message>
    <message>
        <source>error_email_invalid</source>
        <translation>This e-mail address is not valid</translation>
    </message>
    <message>
        <source>error_email_invalid_explanation</source>
        <translation>Please enter a complete address such as name@example.com, without spaces.</translation>
    </message>
    <message>
        <source>menu_file</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>menu_about</source>
        <translation>&amp;About Quorvane Migrator</translation>
    </message>
    <message>
        <source>menu_quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>menu_edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>menu_undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>menu_redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>menu_cut</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>menu_copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>menu_paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>menu_select_all</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>menu_help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>menu_contact</source>
        <translation>&amp;Contact Tarnvik…</translation>
    </message>
    <message>
        <source>about_title</source>
        <translation>About Quorvane Migrator</translation>
    </message>
    <message>
        <source>about_name_version</source>
        <translation>Quorvane Migrator %1</translation>
    </message>
    <message>
        <source>about_description</source>
        <translation>Moves your App Store purchase of Quorvane to a direct licence from Tarnvik.</translation>
    </message>
    <message>
        <source>about_copyright</source>
        <translation>Copyright © 2026 Tarnvik</translation>
    </message>
    <message>
        <source>about_licence</source>
        <translation>Proprietary software. All rights reserved.</translation>
    </message>
    <message>
        <source>cli_usage</source>
        <translation>Usage: %1 [OPTION]</translation>
    </message>
    <message>
        <source>cli_help_window</source>
        <translation>Without an option it opens its window, which needs a graphical session (X11 or Wayland).</translation>
    </message>
    <message>
        <source>cli_options</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>cli_option_help</source>
        <translation>show this help and exit</translation>
    </message>
    <message>
        <source>cli_option_version</source>
        <translation>show the version and exit</translation>
    </message>
    <message>
        <source>cli_refused_argument</source>
        <translation>%1: unknown argument “%2”</translation>
    </message>
    <message>
        <source>cli_try_help</source>
        <translation>Try “%1 --help” for more information.</translation>
    </message>
    <message>
        <source>startup_no_graphical_session</source>
        <translation>%1: needs a graphical session, but no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY).</translation>
    </message>
    <message>
        <source>startup_cannot_open_display</source>
        <translation>%1: cannot open the display: the X11 or Wayland display that is set does not answer (DISPLAY, WAYLAND_DISPLAY).</translation>
    </message>
    <message>
        <source>startup_name_taken</source>
        <translation>%1: another program holds the name %2 on the session bus and does not answer as Quorvane Migrator; close it and start again.</translation>
    </message>
    <message>
        <source>a11y_drop_area</source>
        <translation>Drop area for Quorvane</translation>
    </message>
    <message>
        <source>a11y_drop_area_description</source>
        <translation>Drop Quorvane.app, or a folder that contains it, here. You can also use the “%1” button.</translation>
    </message>
    <message>
        <source>a11y_drop_area_searching</source>
        <translation>Looking for Quorvane among the dropped items. Please wait; another drop is possible once this is done.</translation>
    </message>
    <message>
        <source>a11y_drop_search_stopped</source>
        <translation>Search stopped; nothing was chosen.</translation>
    </message>
    <message>
        <source>a11y_choose_button_description</source>
        <translation>Opens a dialog in which you choose the installed Quorvane application</translation>
    </message>
    <message>
        <source>a11y_email_field</source>
        <translation>E-mail address</translation>
    </message>
    <message>
        <source>a11y_email_field_description</source>
        <translation>The address at which you will receive your new licence</translation>
    </message>
    <message>
        <source>a11y_send_button_description</source>
        <translation>Sends your migration request to Tarnvik</translation>
    </message>
    <message>
        <source>a11y_busy_indicator</source>
        <translation>Sending your request…</translation>
    </message>
    <message>
        <source>a11y_outcome_detail</source>
        <translation>Technical detail, to quote when you contact us</translation>
    </message>
    <message>
        <source>a11y_contact_button_description</source>
        <translation>Opens Tarnvik’s contact page in your web browser</translation>
    </message>
    <message>
        <source>a11y_back_button_description</source>
        <translation>Returns to the previous step</translation>
    </message>
    <message>
        <source>request_cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>request_sending</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>message_try_again</source>
        <translation>&amp;Try Again</translation>
    </message>
    <message>
        <source>message_close</source>
        <translation>Cl&amp;ose</translation>
    </message>
    <message>
        <source>success_sent_to</source>
        <translation>Your licence will be sent to %1.</translation>
    </message>
    <message>
        <source>failure_unreachable</source>
        <translation>The migration service could not be reached. Check that this computer is connected to the Internet, then try again.</translation>
    </message>
    <message>
        <source>failure_connection_lost</source>
        <translation>The connection broke off before the migration service answered. Your request may have been received: if no licence arrives within a day, try again or contact us.</translation>
    </message>
    <message>
        <source>failure_insecure</source>
        <translation>No secure connection to the migration service could be made: its certificate was not accepted. Check the date and time of this computer, or try from another network.</translation>
    </message>
    <message>
        <source>failure_timed_out</source>
        <translation>The migration service did not answer in time. Your request may have been received: if no licence arrives within a day, try again or contact us.</translation>
    </message>
    <message>
        <source>failure_service_error</source>
        <translation>The migration service could not handle the request just now. Try again later; if it keeps failing, contact us.</translation>
    </message>
    <message>
        <source>failure_refused</source>
        <translation>The migration service received your request and declined it, for the reason shown below. Trying again will not help: please contact us and quote it.</translation>
    </message>
    <message>
        <source>failure_refused_without_reason</source>
        <translation>The migration service received your request and declined it without giving a reason. Trying again will not help: please contact us and quote the technical detail below.</translation>
    </message>
    <message>
        <source>failure_unreadable</source>
        <translation>The answer of the migration service could not be read. Try again later; if it keeps failing, contact us.</translation>
    </message>
    <message>
        <source>failure_not_sent</source>
        <translation>The request could not be prepared on this computer.</translation>
    </message>
    <message>
        <source>contact_dialog_title</source>
        <translation>Contact Tarnvik</translation>
    </message>
    <message>
        <source>contact_dialog_explanation</source>
        <translation>No web browser could be opened. To contact us, open this address in a browser:</translation>
    </message>
    <message>
        <source>contact_dialog_address</source>
        <translation>Address of the contact page</translation>
    </message>
    <message>
        <source>contact_dialog_copy</source>
        <translation>&amp;Copy Address</translation>
    </message>
    <message>
        <source>site_dialog_address</source>
        <translation>Address of the web site</translation>
    </message>
    <message>
        <source>site_dialog_explanation</source>
        <translation>No web browser could be opened. To visit our site, open this address in a browser:</translation>
    </message>
    <message>
        <source>site_dialog_title</source>
        <translation>Tarnvik’s Web Site</translation>
    </message>
    <message>
        <source>contact_dialog_copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>a11y_clear_email</source>
        <translation>Clear the address</translation>
    </message>
    <message>
        <source>panel_title</source>
        <translation>Choose Quorvane</translation>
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
        <translation>Folder</translation>
    </message>
    <message>
        <source>request_contents_summary</source>
        <translation>The request carries the name and versions of your copy of Quorvane, its App Store receipt, your language and this address. Nothing is stored on this computer but the fact that the request was accepted.</translation>
    </message>
    <message>
        <source>request_contents_summary_no_receipt</source>
        <translation>The request carries the name and versions of your copy of Quorvane, your language and this address, but no App Store receipt: this copy holds none that can be read. Nothing is stored on this computer but the fact that the request was accepted.</translation>
    </message>
    <message>
        <source>request_details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>request_no_receipt</source>
        <translation>This copy of Quorvane holds no App Store receipt that can be read. The request can still be sent, but the service will most likely decline it: choose the copy you bought on the App Store if you have it.</translation>
    </message>
    <message>
        <source>request_chosen_copy</source>
        <translation>The copy of Quorvane the request is about: %1, in %2</translation>
    </message>
    <message>
        <source>request_change_copy</source>
        <translation>Ch&amp;ange…</translation>
    </message>
    <message>
        <source>details_field</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>details_value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>details_receipt</source>
        <translation>App Store receipt, %1 bytes</translation>
    </message>
    <message>
        <source>details_empty</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>details_app_name</source>
        <translation>Application name</translation>
    </message>
    <message>
        <source>details_app_identifier</source>
        <translation>Application identifier</translation>
    </message>
    <message>
        <source>details_build</source>
        <translation>Build number</translation>
    </message>
    <message>
        <source>details_version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>details_language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>details_request_kind</source>
        <translation>Kind of request</translation>
    </message>
    <message>
        <source>details_migration_id</source>
        <translation>Migration identifier</translation>
    </message>
    <message>
        <source>details_message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>details_name</source>
        <translation>Name (your address)</translation>
    </message>
    <message>
        <source>details_email</source>
        <translation>E-mail address</translation>
    </message>
    <message>
        <source>details_receipt_label</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>a11y_request_details</source>
        <translation>What the request carries</translation>
    </message>
    <message>
        <source>a11y_details_shown</source>
        <translation>Details shown below</translation>
    </message>
    <message>
        <source>a11y_details_hidden</source>
        <translation>Details hidden</translation>
    </message>
    <message>
        <source>error_request_declined</source>
        <translation>Your request was declined</translation>
    </message>
    <message>
        <source>error_no_answer</source>
        <translation>No answer from the migration service</translation>
    </message>
    <message>
        <source>error_service_failed</source>
        <translation>The migration service had a problem</translation>
    </message>
    <message>
        <source>message_copy_details</source>
        <translation>Cop&amp;y Details</translation>
    </message>
    <message>
        <source>a11y_copy_details_description</source>
        <translation>Copies the technical detail, to paste into a message to us</translation>
    </message>
    <message>
        <source>a11y_outcome_support</source>
        <translation>Technical detail for support</translation>
    </message>
    <message>
        <source>request_cancelled_may_have_arrived</source>
        <translation>Sending was cancelled, but the request may already have reached the migration service. If a licence arrives, there is no need to send again.</translation>
    </message>
</context>
</TS>

/*
 * Tests that InterfaceLocalizer, installed as an event filter, turns a key stored in the key
 * property of a label, field, button, menu or menu action into that control's text from a
 * StringTable, and that the property is gone afterwards. textOf reads the shown text for each kind
 * of control and makeControl builds one of each kind. The last two tests load a whole MainWindow
 * and check that it shows translated texts and no leftover keys.
 */
#include "app/MainWindow.h"
#include "localization/InterfaceLocalizer.h"
#include "platform/StringTable.h"
#include "support/WindowControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Labels and line edits are checked before QAbstractButton. A menu gives its title and an action
// its text. Any other object gives an empty string.
QString textOf(QObject &control)
{
    if (auto *label = qobject_cast<QLabel *>(&control))
        return label->text();
    if (auto *field = qobject_cast<QLineEdit *>(&control))
        return field->text();
    if (auto *button = qobject_cast<QAbstractButton *>(&control))
        return button->text();
    if (auto *menu = qobject_cast<QMenu *>(&control))
        return menu->title();
    if (auto *action = qobject_cast<QAction *>(&control))
        return action->text();
    return {};
}

// Any kind not named here falls through to a QMenu. Each control starts with "stored text", so the
// rows that assign no key show that the text was cleared to empty and not just left alone.
std::unique_ptr<QObject> makeControl(const QString &kind)
{
    if (kind == "label")
        return std::make_unique<QLabel>("stored text");
    if (kind == "field")
        return std::make_unique<QLineEdit>("stored text");
    if (kind == "button")
        return std::make_unique<QPushButton>("stored text");
    if (kind == "menu item")
        return std::make_unique<QAction>("stored text");
    return std::make_unique<QMenu>("stored text");
}

} // namespace

class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    // Assignments of the key property, as the interface file makes them.
    void keyOnControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("key"); // invalid: assigning none
        QTest::addColumn<QString>("expected");

        for (const QString kind : {"label", "field", "button", "menu item", "menu"}) {
            // Rows for each kind of control: a known key gives its French text, e.g.
            // "request_send" gives "&Envoyer"; an unknown key is shown as the key itself; an
            // invalid value leaves an empty text.
            QTest::addRow("%s, key present", qPrintable(kind)) << kind << QVariant("request_send") << "&Envoyer";
            QTest::addRow("%s, key absent", qPrintable(kind)) << kind << QVariant("no_such_key") << "no_such_key";
            QTest::addRow("%s, none", qPrintable(kind)) << kind << QVariant() << "";
        }
    }

    void keyOnControl()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, key);
        QFETCH(QString, expected);

        const StringTable table(QLocale(QLocale::French, QLocale::France));
        InterfaceLocalizer localizer(table);
        auto control = makeControl(kind);
        // A key first, so that assigning none has something to clear.
        control->setProperty(InterfaceLocalizer::keyProperty, "generic_ok");
        // The filter is installed after the first assignment, so only the second one reaches it;
        // the first stays a plain property until then.
        control->installEventFilter(&localizer);
        control->setProperty(InterfaceLocalizer::keyProperty, key);

        QCOMPARE(textOf(*control), expected);
        // The key is never read back.
        QVERIFY(!control->property(InterfaceLocalizer::keyProperty).isValid());
    }

    void buttonKeepsItsOtherTexts()
    {
        const StringTable table(QLocale(QLocale::English));
        InterfaceLocalizer localizer(table);
        QPushButton button;
        button.setToolTip("tip");
        button.installEventFilter(&localizer);
        // Only the button's text is replaced; the tool tip set before it must survive.
        button.setProperty(InterfaceLocalizer::keyProperty, "request_send");
        QCOMPARE(button.text(), QStringLiteral("&Send"));
        QCOMPARE(button.toolTip(), QStringLiteral("tip"));
    }

    void loadedWindowShowsNoKeys_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void loadedWindowShowsNoKeys()
    {
        QFETCH(QLocale, locale);
        const StringTable table(locale);
        MainWindow window(table, locale);
        showEveryPage(window);
        // Matches lowercase words joined by underscores, such as "request_send", which is the
        // shape a key shown untranslated would have.
        const QRegularExpression keyShape(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));

        // The outcome texts are filled in later; the icon has no text.
        const QStringList filledLater{"messageTitle",        "messageSubtitle", "messageNote", "messageErrorField",
                                      "messageSupportField", "requestNote",     "dropIcon",    "dropMessage"};
        int checked = 0;
        // findChildren searches recursively, so controls nested in pages and menus are included;
        // showEveryPage runs first so that every page has been built.
        const auto controls = window.findChildren<QObject *>();
        for (QObject *control : controls) {
            // Unnamed, "_q_" and "qt_" objects are Qt's own (clear button, menu extension).
            if (filledLater.contains(control->objectName()) || control->objectName().isEmpty()
                || control->objectName().startsWith("_q_") || control->objectName().startsWith("qt_"))
                continue;
            if (!qobject_cast<QLabel *>(control) && !qobject_cast<QAbstractButton *>(control)
                && !qobject_cast<QMenu *>(control) && !qobject_cast<QAction *>(control))
                continue;
            // Separators carry no text and would fail the non-empty check.
            if (qobject_cast<QAction *>(control) && qobject_cast<QAction *>(control)->isSeparator())
                continue;
            const QString text = textOf(*control);
            QVERIFY2(!text.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(!keyShape.match(text).hasMatch(), qPrintable(control->objectName() + ": " + text));
            QVERIFY(!control->property(InterfaceLocalizer::keyProperty).isValid());
            ++checked;
        }
        // Without this floor, a scan that skipped everything would pass.
        QVERIFY(checked > 20); // the window's own controls were found
        QVERIFY(!window.windowTitle().isEmpty());
        QVERIFY(!keyShape.match(window.windowTitle()).hasMatch());
    }

    void frenchWindowDiffersFromEnglish()
    {
        const StringTable english(QLocale(QLocale::English));
        const StringTable french(QLocale(QLocale::French));
        MainWindow englishWindow(english, QLocale(QLocale::English));
        MainWindow frenchWindow(french, QLocale(QLocale::French));
        showEveryPage(englishWindow);
        showEveryPage(frenchWindow);
        // Both windows name the button "requestSendButton", so the same control is compared across
        // the two languages; the locales here name no country.
        const auto englishButton = englishWindow.findChild<QPushButton *>("requestSendButton");
        const auto frenchButton = frenchWindow.findChild<QPushButton *>("requestSendButton");
        QCOMPARE(englishButton->text(), QStringLiteral("&Send"));
        QCOMPARE(frenchButton->text(), QStringLiteral("&Envoyer"));
    }
};

// QTEST_MAIN creates a full application object, which the widgets in these tests need.
QTEST_MAIN(TestLocalization)
#include "tst_localization.moc"

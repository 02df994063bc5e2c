#include "selection/ProductIdentity.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using BundleFixture::Format;

// The identity test that both the controller and the drop's search use,
// over real bundles; the window's own table of identifiers is in
// tst_applicationchoice.
class TestProductIdentity : public QObject
{
    Q_OBJECT

private slots:
    void identity_data()
    {
        QTest::addColumn<QVariant>("identifier");          // invalid: no bundle at all
        QTest::addColumn<QVariant>("localizedIdentifier"); // in fr.lproj; invalid: none
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("product");

        const QVariant none;
        QTest::newRow("the product") << QVariant("com.tarnvik.Quorvane") << none << "" << true;
        QTest::newRow("the product, any language") << QVariant("com.tarnvik.Quorvane") << none << "fr" << true;
        QTest::newRow("other letter case") << QVariant("com.tarnvik.quorvane") << none << "" << false;
        QTest::newRow("identifier is a number") << QVariant(20) << none << "" << false;
        QTest::newRow("not a bundle") << none << none << "" << false;
        // The information texts of the user's language win, as everywhere
        // else in the program.
        QTest::newRow("localized identifier, that language")
            << QVariant("org.example.Other") << QVariant("com.tarnvik.Quorvane") << "fr" << true;
        QTest::newRow("localized identifier, another language")
            << QVariant("org.example.Other") << QVariant("com.tarnvik.Quorvane") << "de" << false;
    }

    void identity()
    {
        QFETCH(QVariant, identifier);
        QFETCH(QVariant, localizedIdentifier);
        QFETCH(QString, language);
        QFETCH(bool, product);

        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("Quorvane.app");
        if (identifier.isValid())
            BundleFixture::makeApp(folder.path(), "Quorvane.app", {{"CFBundleIdentifier", identifier}});
        else
            BundleFixture::writeFile(path, "a plain file");
        if (localizedIdentifier.isValid())
            BundleFixture::writeFile(
                path + "/Contents/Resources/fr.lproj/InfoPlist.strings",
                BundleFixture::propertyList({{"CFBundleIdentifier", localizedIdentifier}}, Format::Xml));

        const std::optional<QString> code = language.isEmpty() ? std::nullopt : std::optional<QString>(language);
        QCOMPARE(isProductBundle(QUrl::fromLocalFile(path), code), product);
    }
};

QTEST_GUILESS_MAIN(TestProductIdentity)
#include "tst_productidentity.moc"

#include "app/AppEnvironment.h"
#include "app/MigratorApplication.h"
#include "platform/Artwork.h"
#include "platform/ArtworkStyle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(new ArtworkStyle); // before any window exists
    QApplication::setApplicationName(QStringLiteral("Quorvane Migrator"));
    QApplication::setOrganizationName(QStringLiteral("Tarnvik"));
    QApplication::setDesktopFileName(QStringLiteral("com.tarnvik.QuorvaneMigrator"));
    QApplication::setWindowIcon(Artwork::icon(QStringLiteral("com.tarnvik.QuorvaneMigrator")));

    MigratorApplication migrator(AppEnvironment::standard());
    migrator.launch();
    return app.exec();
}

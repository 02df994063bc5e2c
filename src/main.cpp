#include "app/AppEnvironment.h"
#include "app/MigratorApplication.h"
#include "platform/SvgImage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane Migrator"));
    QApplication::setOrganizationName(QStringLiteral("Tarnvik"));
    QApplication::setDesktopFileName(QStringLiteral("com.tarnvik.QuorvaneMigrator"));
    QApplication::setWindowIcon(SvgImage::icon(QStringLiteral(":/icons/com.tarnvik.QuorvaneMigrator.svg")));

    MigratorApplication migrator(AppEnvironment::standard());
    migrator.launch();
    return app.exec();
}

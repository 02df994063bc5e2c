#pragma once

#include "app/MigratorApplication.h"
#include "support/HttpsTestServer.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QByteArray>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QLineEdit;

// One run of the program: launched on an environment, its window shown,
// its controls by their interface-file names. Given a bundle, the run
// starts with it dropped on the first page.
class ProgramRun
{
public:
    explicit ProgramRun(const AppEnvironment &environment, const std::optional<QString> &dropped = std::nullopt);
    ProgramRun(const ProgramRun &) = delete;

    MainWindow &window() { return app.window(); }
    AppDelegate &delegate() { return app.delegate(); }
    template<typename T = QWidget>
    T *control(const char *name)
    {
        return ::control<T>(window(), name);
    }
    QLineEdit *addressField();

    // A bundle dropped on the first page, as the drop area hands it over:
    // the product leads to the form.
    void drop(const QString &bundle);
    void typeAndPressReturn(const QString &address);
    // The window while a request is on its way: busy indicator; the
    // address, Send, Change, Choose and drops off. Idle: the opposite.
    bool isBusy();
    bool isIdle();

    MigratorApplication app;
};

// What the tests of the whole window stand on: a product bundle in a
// folder of its own, private settings in the user's locale and, for a
// test that sends, a local HTTPS stand-in of the service, which every TLS
// client of this process trusts.
class WindowFixture
{
public:
    struct Setting
    {
        QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
        bool service = false;
        std::optional<QByteArray> receipt = std::nullopt; // the product's store receipt
    };

    WindowFixture();
    explicit WindowFixture(const Setting &setting);

    // False, with the reason, when the service could not be set up.
    bool isReady() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    TestEnvironment &test() { return *m_test; }
    HttpsTestServer &server() { return *m_server; }
    // The product's bundle, and the folder that holds it.
    const QString &product() const { return m_product; }
    QString folder() const { return m_folder.path(); }

    // The program, launched on the fixture's environment as it is now.
    ProgramRun launch() const;
    // The same, with the product chosen: the form is up.
    ProgramRun launchOnTheForm() const;

private:
    QTemporaryDir m_folder;
    QString m_problem;
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<TestEnvironment> m_test;
    QString m_product;
};

// Times the drop area's search of a large dropped folder against `find`
// with the same pruning, on the same tree and with a warm cache.
//
//   walk_bench [FOLDER]
//
// Without FOLDER, a tree of 100,000 entries is made in a temporary folder:
// nested plain folders full of files, application bundles (whose insides
// the search must not enter) and a hidden folder (which it must skip).

#include "selection/DropAcceptance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

constexpr int treeEntries = 100'000;

class TreeMaker
{
public:
    explicit TreeMaker(QString root)
        : m_root(std::move(root))
    {
    }

    int made() const { return m_made; }
    bool full() const { return m_made >= treeEntries; }

    void folder(const QString &relative)
    {
        if (!full() && QDir(m_root).mkdir(relative))
            ++m_made;
    }

    void file(const QString &relative)
    {
        QFile out(QDir(m_root).filePath(relative));
        if (!full() && out.open(QIODevice::WriteOnly))
            ++m_made;
    }

    // An application bundle of six entries.
    void application(const QString &relative)
    {
        folder(relative);
        folder(relative + "/Contents");
        file(relative + "/Contents/Info.plist");
        folder(relative + "/Contents/MacOS");
        file(relative + "/Contents/MacOS/main");
        folder(relative + "/Contents/Resources");
    }

private:
    QString m_root;
    int m_made = 0;
};

void makeTree(const QString &root)
{
    TreeMaker tree(root);
    tree.folder(".git");
    for (int i = 0; i < 1000; ++i)
        tree.file(QStringLiteral(".git/object%1").arg(i));
    for (int top = 0; !tree.full(); ++top) {
        const QString outer = QStringLiteral("project%1").arg(top);
        tree.folder(outer);
        tree.application(outer + QStringLiteral("/Tool%1.app").arg(top));
        for (int inner = 0; inner < 10 && !tree.full(); ++inner) {
            const QString folder = outer + QStringLiteral("/part%1").arg(inner);
            tree.folder(folder);
            for (int file = 0; file < 90 && !tree.full(); ++file)
                tree.file(folder + QStringLiteral("/file%1.txt").arg(file));
        }
    }
}

double medianMilliseconds(int runs, const std::function<void()> &work)
{
    work(); // warms the cache
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir temporary;
    QString root;
    if (argc > 1) {
        root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    } else {
        root = temporary.path();
        out << "Making a tree of " << treeEntries << " entries in " << root << "...\n" << Qt::flush;
        makeTree(root);
    }

    constexpr int runs = 7;
    const DropAcceptance rules({QStringLiteral("app")}, false);
    qsizetype found = 0;
    const double walk = medianMilliseconds(runs, [&] {
        found = rules.acceptedFiles({QUrl::fromLocalFile(root)}).size();
    });

    qsizetype findFound = 0;
    const QStringList findArguments{root, "-mindepth", "1", "(", "-name", ".*", "-prune", ")",
                                    "-o", "(", "-name", "*.app", "-print", "-prune", ")"};
    const double find = medianMilliseconds(runs, [&] {
        QProcess process;
        process.start(QStringLiteral("find"), findArguments);
        process.waitForFinished(-1);
        findFound = process.readAllStandardOutput().count('\n');
    });

    out << "Drop search: " << found << " applications, median " << Qt::fixed << qSetRealNumberPrecision(1)
        << walk << " ms over " << runs << " warm runs\n";
    out << "find:        " << findFound << " applications, median " << find << " ms (process start included)\n";
    return found == findFound ? 0 : 1;
}

/*
 * A table-driven test fixes what the free function isValidEmail accepts. Each row pairs a text
 * with the expected verdict, and the test slot runs once per row. The rows require a non-empty
 * local part, exactly one at-sign, no blank, and a domain of at least two labels separated by full
 * stops. The first label may be one character long, but every later label needs two or more code
 * points. C0 and C1 controls, DEL and the Unicode line and paragraph separators are refused
 * anywhere, while other space characters are accepted.
 */
#include "request/EmailAddress.h"

#include <QTest>

// The address test matches the whole text; characters are code points.
class TestEmailAddress : public QObject
{
    Q_OBJECT

private slots:
    void isValidEmail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        // "b" shows the first domain label may be one character long. Only the labels after it
        // need two.
        QTest::newRow("shortest accepted form") << "a@b.cd" << true;
        // Full stops in the local part are not checked, so doubled stops pass.
        QTest::newRow("doubled stops in the local part, two further labels") << "a..b@c.de.fg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no further label") << "a@b" << false;
        QTest::newRow("last label of one character") << "a@b.c" << false;
        QTest::newRow("a further label of one character after a good one") << "a@b.cd.e" << false;
        QTest::newRow("empty label") << "a@b..cd" << false;
        QTest::newRow("trailing blank") << "a@b.cd " << false;
        QTest::newRow("leading blank") << " a@b.cd" << false;
        QTest::newRow("blank inside") << "a b@c.de" << false;
        QTest::newRow("second at-sign") << "a@b@c.de" << false;
        QTest::newRow("domain ends with a stop") << "a@b.cd." << false;
        QTest::newRow("domain starts with a stop") << "a@.b.cd" << false;
        QTest::newRow("no local part") << "@b.cd" << false;
        // Upper case, digits and hyphens are all accepted in both parts.
        QTest::newRow("case kept, digits and hyphens") << "Ann.Lee-2@Mail-1.Example.ORG" << true;

        // Control characters would let an address carry line breaks into
        // the request: C0, DEL, C1 and the Unicode line and paragraph
        // separators are refused anywhere. Other white space is ordinary.
        QTest::newRow("trailing line break") << "a@b.cd\n" << false;
        QTest::newRow("line break inside the local part") << "a\nb@c.de" << false;
        QTest::newRow("tab in the last label") << "a@b.c\td" << false;
        // Without a blank, so that only the line breaks can refuse it.
        QTest::newRow("forged part after CR LF") << "anna@example.com\r\n-------KVRequestBoundary-----\r\n"
                                                    "Content-Disposition:form-data;name=\"type\"\r\n\r\nFree-licence"
                                                 << false;
        // NUL is appended as a QChar because a string literal would end at it.
        QTest::newRow("NUL") << QString("a@b.cd" + QString(QChar(0))) << false;
        QTest::newRow("escape") << "a\x1b@b.cd" << false;
        QTest::newRow("unit separator") << "a@b.c\x1f" << false;
        QTest::newRow("DEL") << "a\x7f@b.cd" << false;
        QTest::newRow("C1 next line") << QString::fromUtf8("a\u0085@b.cd") << false;
        QTest::newRow("last C1 control") << QString::fromUtf8("a@b.cd\u009f") << false;
        QTest::newRow("line separator") << QString::fromUtf8("a\u2028@b.cd") << false;
        QTest::newRow("paragraph separator") << QString::fromUtf8("a@b.cd\u2029") << false;
        QTest::newRow("no-break space is not the blank") << QString::fromUtf8("a\u00a0b@c.de") << true;
        QTest::newRow("first character after C1") << QString::fromUtf8("a\u00a1@b.cd") << true;
        QTest::newRow("space separators other than the blank") << QString::fromUtf8("a\u2003b@c.de") << true;

        // Non-ASCII labels: repetition counts code points, not bytes or
        // UTF-16 units.
        QTest::newRow("accented labels") << QString::fromUtf8("jos\u00e9@exemple.fran\u00e7ais") << true;
        // é is one code point, so a last label made of it alone is too short, and two of them
        // pass.
        QTest::newRow("one two-byte character as last label") << QString::fromUtf8("a@b.\u00e9") << false;
        QTest::newRow("two two-byte characters") << QString::fromUtf8("a@b.\u00e9\u00e9") << true;
        // The emoji takes two UTF-16 units but is one code point, so alone it is still too short.
        QTest::newRow("one astral character as last label") << QString::fromUtf8("a@b.\U0001F600") << false;
        QTest::newRow("two astral characters") << QString::fromUtf8("a@b.\U0001F600\U0001F600") << true;
        QTest::newRow("one CJK character as first label") << QString::fromUtf8("\u7528@\u4f8b.\u4e2d\u56fd") << true;
        // Only the ASCII full stop separates labels, so "b。cd" leaves no second label.
        QTest::newRow("ideographic full stop is no stop") << QString::fromUtf8("a@b\u3002cd") << false;
        // A lone surrogate is refused.
        QTest::newRow("lone surrogate") << (QString(QChar(0xd800)) + QStringLiteral("@b.cd")) << false;
    }

    void isValidEmail()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(::isValidEmail(text), valid);
    }
};

QTEST_APPLESS_MAIN(TestEmailAddress)
#include "tst_emailaddress.moc"

/*
 * Checks the theme and what hangs on it: the application's palette and style sheet, the colours
 * given to request methods, the stored mode names, and icons that redraw themselves. Two tests
 * switch the one Theme instance shared by the whole process, so each applies the mode it needs
 * before it looks at anything. The others ask Theme's static functions, which take the mode,
 * method or name as an argument.
 */
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using namespace brindlet;

class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void switchingReplacesThePaletteAndSheetAtOnce()
    {
        Theme& theme = Theme::instance();
        // Applied before the spy is attached, so a signal from this call is not counted and the
        // switch to Dark below is a real change whatever mode was set before.
        theme.apply(ThemeMode::Light);
        QSignalSpy changed(&theme, &Theme::changed);
        const QColor lightWindow = QApplication::palette().color(QPalette::Window);
        const QString lightSheet = qApp->styleSheet();

        theme.apply(ThemeMode::Dark);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(theme.mode(), ThemeMode::Dark);
        QVERIFY(QApplication::palette().color(QPalette::Window) != lightWindow);
        // Lightness runs from 0 to 255, so the window must lie in the darkest quarter and the text
        // in the lightest.
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 64);
        QVERIFY(QApplication::palette().color(QPalette::Text).lightness() > 192);
        QVERIFY(qApp->styleSheet() != lightSheet);

        theme.apply(ThemeMode::Dark);
        QCOMPARE(changed.count(), 1); // applying the current mode again is no change

        // The theme is Dark at this point, so both rounds really switch, and the highlight must
        // come out the same each time.
        for (const ThemeMode mode : { ThemeMode::Light, ThemeMode::Dark }) {
            theme.apply(mode);
            QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x18, 0x90, 0xff));
        }
    }

    void everyColourOfTheSheetIsDefinedByTheTheme()
    {
        // An at sign followed by a letter is a colour name that was not replaced by its value.
        static const QRegularExpression token(QStringLiteral("@[A-Za-z]"));
        for (const ThemeMode mode : { ThemeMode::Light, ThemeMode::Dark }) {
            const QString sheet = Theme::styleSheetFor(mode);
            QVERIFY(sheet.contains(QStringLiteral("#1890ff")));
            const auto leftover = token.match(sheet);
            // On failure the message quotes 40 characters of the sheet, starting at the leftover
            // name.
            QVERIFY2(!leftover.hasMatch(), qPrintable(sheet.mid(leftover.capturedStart(), 40)));
        }
    }

    void methodColours_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("color");
        QTest::newRow("GET") << "GET"
                             << "#52c41a";
        QTest::newRow("lower-case post") << "post"
                                         << "#1890ff";
        QTest::newRow("PUT") << "PUT"
                             << "#faad14";
        // Passed in mixed case: with the lower-case row above, this pins that case does not
        // matter.
        QTest::newRow("DELETE") << "Delete"
                                << "#f5222d";
        QTest::newRow("PATCH") << "PATCH"
                               << "#722ed1";
        QTest::newRow("OPTIONS") << "OPTIONS"
                                 << "#13c2c2";
        QTest::newRow("HEAD") << "HEAD"
                              << "#8c8c8c";
        // A method without a colour of its own gets the same grey as HEAD, and so does an empty
        // one.
        QTest::newRow("imported PROPFIND") << "PROPFIND"
                                           << "#8c8c8c";
        QTest::newRow("empty") << ""
                               << "#8c8c8c";
    }

    void methodColours()
    {
        QFETCH(QString, method);
        QFETCH(QString, color);
        // QColor::name() gives lower-case "#rrggbb", so the expected values must be written that
        // way.
        QCOMPARE(Theme::methodColor(method).name(), color);
    }

    void storedNamesPickTheMode()
    {
        QCOMPARE(Theme::modeFromName(u"dark"), ThemeMode::Dark);
        QCOMPARE(Theme::modeFromName(u"light"), ThemeMode::Light);
        // Unlike methods, mode names are matched by exact case; what is not recognised falls back
        // to Light.
        QCOMPARE(Theme::modeFromName(u"Dark"), ThemeMode::Light);
        QCOMPARE(Theme::modeFromName(u""), ThemeMode::Light);
    }

    void iconsFollowTheThemeWithoutBeingSetAgain()
    {
        // Made once, before either switch, so a colour that changes later must come from the same
        // QIcon.
        const QIcon icon = ThemedIconEngine::icon(QStringLiteral("plus"));
        QVERIFY(!icon.isNull());
        // The middle of the cross, where both strokes cover the pixel (edges are blended).
        const auto drawnIn = [&](const QColor& expected) {
            const QColor c = icon.pixmap(48, 48).toImage().pixelColor(24, 24);
            // Each channel may be off by at most 7: an expected 200 accepts 193 to 207.
            return std::abs(c.red() - expected.red()) < 8 && std::abs(c.green() - expected.green()) < 8
                && std::abs(c.blue() - expected.blue()) < 8;
        };

        Theme::instance().apply(ThemeMode::Light);
        QVERIFY(drawnIn(Theme::colorsFor(ThemeMode::Light).text));
        Theme::instance().apply(ThemeMode::Dark);
        QVERIFY(drawnIn(Theme::colorsFor(ThemeMode::Dark).text));
        QVERIFY(ThemedIconEngine::icon(QStringLiteral("no-such-icon")).isNull());
    }
};

QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"

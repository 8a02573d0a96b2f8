#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace brindlet {

enum class ThemeMode { Light, Dark };

/// Every colour the screens use, for one theme. Widgets take colours from here (or from the
/// application palette and style sheet built from it), never from literals of their own.
struct ThemeColors {
    QColor primary;
    QColor primaryHover;
    QColor primaryPressed;
    QColor primarySoft; ///< background of selected and highlighted items

    QColor success;
    QColor warning;
    QColor error;

    QColor window; ///< the work area behind panels
    QColor surface; ///< panels, inputs, tables
    QColor sidebar; ///< the sidebar and the header
    QColor elevated; ///< toasts, menus, pop-ups
    QColor hover;
    QColor border;
    QColor divider;

    QColor text;
    QColor textSecondary;
    QColor textDisabled;
    QColor textOnPrimary;
    QColor neutralIcon; ///< grey icons of inactive states

    QColor tooltip;
    QColor codeBlock; ///< preformatted blocks, dark in both themes
    QColor codeBlockText;
    QColor tooltipText;
    QColor shadow;
    QColor scrim; ///< darkens the window behind an overlay
    QColor searchMatch; ///< background of the marked search term

    // Colouring of JSON documents in the response viewer.
    QColor jsonMember;
    QColor jsonString;
    QColor jsonNumber;
    QColor jsonBoolean;
    QColor jsonNull;
    QColor jsonBracket;
    QColor jsonPunctuation;
    QColor jsonBackground;

    // Line diffs and compared tables.
    QColor diffAdded; ///< background of an added line
    QColor diffAddedStrong; ///< the changed characters inside it
    QColor diffRemoved;
    QColor diffRemovedStrong;
    QColor changedRow; ///< a table row whose two sides differ
    QColor missing; ///< orange of what the compared side lacks
};

/// The application's look: a Fusion palette and one style sheet per mode, applied to the whole
/// application at once. Screens that paint themselves read `colors()` while painting and
/// listen to `changed` for anything they cache.
class Theme final : public QObject {
    Q_OBJECT
public:
    static Theme& instance();

    /// Installs the palette and style sheet of `mode` on the application.
    void apply(ThemeMode mode);
    ThemeMode mode() const { return m_mode; }
    bool isApplied() const { return m_applied; }
    const ThemeColors& colors() const;

    static const ThemeColors& colorsFor(ThemeMode mode);
    /// The stored theme name: "dark" is the dark theme, anything else the light one.
    static ThemeMode modeFromName(QStringView name);
    /// The style sheet of `mode`: the shared template with that theme's colours filled in.
    static QString styleSheetFor(ThemeMode mode);
    /// Tag colour of an HTTP method, compared without regard to case; grey for any other.
    static QColor methodColor(QStringView method);

Q_SIGNALS:
    void changed(brindlet::ThemeMode mode);

private:
    Theme() = default;

    ThemeMode m_mode = ThemeMode::Light;
    bool m_applied = false;
};

} // namespace brindlet

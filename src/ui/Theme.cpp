/*
 * Holds the light and dark colour sets and turns the one in force into a palette and a style sheet
 * for the whole application. One stored mode selects the set: apply() records it, sets the widget
 * style on its first run, installs the palette and the filled-in style sheet, and then tells
 * listeners if the mode is a different one. Code that needs a single colour asks colors(), which
 * follows the stored mode at each call. Request method colours are separate constants that do not
 * depend on the mode.
 */
#include "ui/Theme.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <utility>

// The resources of a static library reach the program only when something refers to them.
// Registering them while the program starts lets the entry use them before any screen exists.
static bool initBrindletResources()
{
    // The macro declares a function of the global namespace, so this helper has to stay outside
    // namespace brindlet.
    Q_INIT_RESOURCE(assets);
    return true;
}
// Nothing reads this value; it exists so that its initialiser runs the registration.
[[maybe_unused]] static const bool kResourcesRegistered = initBrindletResources();

namespace brindlet {

namespace {

// Designated initialisers must follow the order in which ThemeColors declares its members.
// fromRgb() ignores the top byte, so the six-digit values are opaque; only shadow and scrim carry
// an alpha, out of 255.
const ThemeColors kLight {
    .primary = QColor::fromRgb(0x1890ffu),
    .primaryHover = QColor::fromRgb(0x40a9ffu),
    .primaryPressed = QColor::fromRgb(0x096dd9u),
    .primarySoft = QColor::fromRgb(0xe6f7ffu),
    .success = QColor::fromRgb(0x52c41au),
    .warning = QColor::fromRgb(0xfaad14u),
    .error = QColor::fromRgb(0xff4d4fu),
    .window = QColor::fromRgb(0xf5f5f5u),
    .surface = QColor::fromRgb(0xffffffu),
    .sidebar = QColor::fromRgb(0xfafafau),
    .elevated = QColor::fromRgb(0xffffffu),
    .hover = QColor::fromRgb(0xf0f0f0u),
    .border = QColor::fromRgb(0xd9d9d9u),
    .divider = QColor::fromRgb(0xe8e8e8u),
    .text = QColor::fromRgb(0x262626u),
    .textSecondary = QColor::fromRgb(0x8c8c8cu),
    .textDisabled = QColor::fromRgb(0xbfbfbfu),
    .textOnPrimary = QColor::fromRgb(0xffffffu),
    .neutralIcon = QColor::fromRgb(0xbfbfbfu),
    .tooltip = QColor::fromRgb(0x303030u),
    .codeBlock = QColor::fromRgb(0x1f1f1fu),
    .codeBlockText = QColor::fromRgb(0xe8e8e8u),
    .tooltipText = QColor::fromRgb(0xffffffu),
    .shadow = QColor(0, 0, 0, 46),
    .scrim = QColor(0, 0, 0, 115),
    .searchMatch = QColor::fromRgb(0xffc069u),
    .jsonMember = QColor::fromRgb(0x881391u),
    .jsonString = QColor::fromRgb(0xc41a16u),
    .jsonNumber = QColor::fromRgb(0x1c00cfu),
    .jsonBoolean = QColor::fromRgb(0x0d904fu),
    .jsonNull = QColor::fromRgb(0x808080u),
    .jsonBracket = QColor::fromRgb(0x000000u),
    .jsonPunctuation = QColor::fromRgb(0x000000u),
    .jsonBackground = QColor::fromRgb(0xfafafau),
    .diffAdded = QColor::fromRgb(0xe6ffedu),
    .diffAddedStrong = QColor::fromRgb(0xacf2bdu),
    .diffRemoved = QColor::fromRgb(0xffeef0u),
    .diffRemovedStrong = QColor::fromRgb(0xfdb8c0u),
    .changedRow = QColor::fromRgb(0xfffbe6u),
    .missing = QColor::fromRgb(0xfa8c16u),
};

// The accent and status colours equal those of the light set, while the shadow is more opaque
// here, 140 against 46, to show on dark surfaces.
const ThemeColors kDark {
    .primary = QColor::fromRgb(0x1890ffu),
    .primaryHover = QColor::fromRgb(0x40a9ffu),
    .primaryPressed = QColor::fromRgb(0x096dd9u),
    .primarySoft = QColor::fromRgb(0x112a45u),
    .success = QColor::fromRgb(0x52c41au),
    .warning = QColor::fromRgb(0xfaad14u),
    .error = QColor::fromRgb(0xff4d4fu),
    .window = QColor::fromRgb(0x141414u),
    .surface = QColor::fromRgb(0x1f1f1fu),
    .sidebar = QColor::fromRgb(0x1a1a1au),
    .elevated = QColor::fromRgb(0x2a2a2au),
    .hover = QColor::fromRgb(0x2c2c2cu),
    .border = QColor::fromRgb(0x424242u),
    .divider = QColor::fromRgb(0x303030u),
    .text = QColor::fromRgb(0xe0e0e0u),
    .textSecondary = QColor::fromRgb(0x9a9a9au),
    .textDisabled = QColor::fromRgb(0x5c5c5cu),
    .textOnPrimary = QColor::fromRgb(0xffffffu),
    .neutralIcon = QColor::fromRgb(0x6b6b6bu),
    .tooltip = QColor::fromRgb(0x434343u),
    .codeBlock = QColor::fromRgb(0x141414u),
    .codeBlockText = QColor::fromRgb(0xe8e8e8u),
    .tooltipText = QColor::fromRgb(0xffffffu),
    .shadow = QColor(0, 0, 0, 140),
    .scrim = QColor(0, 0, 0, 150),
    .searchMatch = QColor::fromRgb(0x7c5a1au),
    .jsonMember = QColor::fromRgb(0xc678ddu),
    .jsonString = QColor::fromRgb(0x98c379u),
    .jsonNumber = QColor::fromRgb(0xd19a66u),
    .jsonBoolean = QColor::fromRgb(0x56b6c2u),
    .jsonNull = QColor::fromRgb(0x5c6370u),
    .jsonBracket = QColor::fromRgb(0xabb2bfu),
    .jsonPunctuation = QColor::fromRgb(0xabb2bfu),
    .jsonBackground = QColor::fromRgb(0x1a1a1au),
    .diffAdded = QColor::fromRgb(0x1b3325u),
    .diffAddedStrong = QColor::fromRgb(0x2e6b43u),
    .diffRemoved = QColor::fromRgb(0x3a1d21u),
    .diffRemovedStrong = QColor::fromRgb(0x7d2d36u),
    .changedRow = QColor::fromRgb(0x3a3a1cu),
    .missing = QColor::fromRgb(0xfa8c16u),
};

// The names under which the style sheet template refers to the colours, as "@name".
constexpr std::array kTokens {
    std::pair { "primary", &ThemeColors::primary },
    std::pair { "primaryHover", &ThemeColors::primaryHover },
    std::pair { "primaryPressed", &ThemeColors::primaryPressed },
    std::pair { "primarySoft", &ThemeColors::primarySoft },
    std::pair { "success", &ThemeColors::success },
    std::pair { "warning", &ThemeColors::warning },
    std::pair { "error", &ThemeColors::error },
    std::pair { "window", &ThemeColors::window },
    std::pair { "surface", &ThemeColors::surface },
    std::pair { "sidebar", &ThemeColors::sidebar },
    std::pair { "elevated", &ThemeColors::elevated },
    std::pair { "hover", &ThemeColors::hover },
    std::pair { "border", &ThemeColors::border },
    std::pair { "divider", &ThemeColors::divider },
    std::pair { "text", &ThemeColors::text },
    std::pair { "textSecondary", &ThemeColors::textSecondary },
    std::pair { "textDisabled", &ThemeColors::textDisabled },
    std::pair { "textOnPrimary", &ThemeColors::textOnPrimary },
    std::pair { "neutralIcon", &ThemeColors::neutralIcon },
    std::pair { "tooltip", &ThemeColors::tooltip },
    std::pair { "codeBlock", &ThemeColors::codeBlock },
    std::pair { "codeBlockText", &ThemeColors::codeBlockText },
    std::pair { "tooltipText", &ThemeColors::tooltipText },
    std::pair { "shadow", &ThemeColors::shadow },
    std::pair { "missing", &ThemeColors::missing },
    std::pair { "scrim", &ThemeColors::scrim },
    std::pair { "diffAdded", &ThemeColors::diffAdded },
    std::pair { "diffRemoved", &ThemeColors::diffRemoved },
    std::pair { "changedRow", &ThemeColors::changedRow },
};

// Writes a colour as style sheet text. Opaque ones become "#rrggbb"; that form has no alpha, so
// the others use rgba() with alpha on the 0 to 255 scale: the light shadow gives "rgba(0, 0, 0,
// 46)".
QString cssColor(const QColor& color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QPalette paletteFor(const ThemeColors& c)
{
    QPalette p;
    // Active and Inactive get the same colours, so widgets do not change their look when the
    // window loses focus.
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, c.window);
        p.setColor(group, QPalette::WindowText, c.text);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, c.sidebar);
        p.setColor(group, QPalette::ToolTipBase, c.tooltip);
        p.setColor(group, QPalette::ToolTipText, c.tooltipText);
        p.setColor(group, QPalette::PlaceholderText, c.textSecondary);
        p.setColor(group, QPalette::Text, c.text);
        p.setColor(group, QPalette::Button, c.surface);
        p.setColor(group, QPalette::ButtonText, c.text);
        p.setColor(group, QPalette::BrightText, c.textOnPrimary);
        p.setColor(group, QPalette::Highlight, c.primary);
        p.setColor(group, QPalette::HighlightedText, c.textOnPrimary);
        p.setColor(group, QPalette::Link, c.primary);
        p.setColor(group, QPalette::LinkVisited, c.primaryPressed);
        // The factor 110 raises the brightness by a tenth: the dark surface 0x1f1f1f becomes about
        // 0x222222, while the white light surface is already at the maximum and stays white.
        p.setColor(group, QPalette::Light, c.surface.lighter(110));
        p.setColor(group, QPalette::Midlight, c.hover);
        p.setColor(group, QPalette::Mid, c.border);
        p.setColor(group, QPalette::Dark, c.divider);
        p.setColor(group, QPalette::Shadow, c.shadow);
    }
    // Disabled is set apart from the loop: inputs and buttons take the hover colour as background
    // and text is greyed. Roles not named here keep the values of the default palette.
    p.setColor(QPalette::Disabled, QPalette::Window, c.window);
    p.setColor(QPalette::Disabled, QPalette::Base, c.hover);
    p.setColor(QPalette::Disabled, QPalette::Button, c.hover);
    for (const auto role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText })
        p.setColor(QPalette::Disabled, role, c.textDisabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.border);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, c.textDisabled);
    return p;
}

// Returns an empty string when the resource cannot be opened, which leaves the application with
// the palette alone.
QString readTemplate()
{
    QFile file(QStringLiteral(":/styles/app.qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCritical("Theme: the application style sheet is missing from the resources");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

Theme& Theme::instance()
{
    static Theme theme;
    return theme;
}

const ThemeColors& Theme::colorsFor(ThemeMode mode)
{
    return mode == ThemeMode::Dark ? kDark : kLight;
}

// The comparison is exact and case-sensitive, so "Dark", an empty name or an unknown one gives the
// light mode.
ThemeMode Theme::modeFromName(QStringView name)
{
    return name == QLatin1String("dark") ? ThemeMode::Dark : ThemeMode::Light;
}

const ThemeColors& Theme::colors() const
{
    return colorsFor(m_mode);
}

// Builds the sheet in one pass: text between tokens is copied and each known "@name" is replaced
// by its colour. In light mode "color: @text;" becomes "color: #262626;".
QString Theme::styleSheetFor(ThemeMode mode)
{
    // Read once and shared by both modes. A failed read is kept as well, so later calls do not try
    // again.
    static const QString sheet = readTemplate();
    // The match takes as many letters as it can, so "@primaryHover" is one token and not
    // "@primary" followed by "Hover".
    static const QRegularExpression token(QStringLiteral("@([A-Za-z]+)"));
    const ThemeColors& colors = colorsFor(mode);

    QString out;
    out.reserve(sheet.size());
    qsizetype last = 0;
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(sheet).mid(last, match.capturedStart() - last);
        // Marks where the next stretch of plain text starts. It is moved before the lookup so that
        // the unknown-token branch, which skips the rest of the loop, advances too.
        last = match.capturedEnd();
        const QString name = match.captured(1);
        const auto found = std::find_if(kTokens.begin(), kTokens.end(),
            [&](const auto& entry) { return name == QLatin1String(entry.first); });
        // A ThemeColors member is available to the template only if kTokens lists it; searchMatch
        // and the json colours, for example, are not. An unknown token stays in the output as
        // written and is logged.
        if (found == kTokens.end()) {
            qWarning("Theme: unknown colour @%s in the style sheet", qPrintable(name));
            out += match.captured(0);
            continue;
        }
        out += cssColor(colors.*(found->second));
    }
    // Adds the text after the last token, or the whole sheet if there was none.
    out += QStringView(sheet).mid(last);
    return out;
}

QColor Theme::methodColor(QStringView method)
{
    struct MethodColor {
        QLatin1String method;
        QRgb color;
    };
    // The values have no alpha byte; the QColor constructor used below ignores it and makes them
    // opaque.
    static constexpr std::array kMethods {
        MethodColor { QLatin1String("GET"), 0x52c41a },
        MethodColor { QLatin1String("POST"), 0x1890ff },
        MethodColor { QLatin1String("PUT"), 0xfaad14 },
        MethodColor { QLatin1String("DELETE"), 0xf5222d },
        MethodColor { QLatin1String("PATCH"), 0x722ed1 },
        MethodColor { QLatin1String("OPTIONS"), 0x13c2c2 },
        MethodColor { QLatin1String("HEAD"), 0x8c8c8c },
    };
    for (const auto& entry : kMethods) {
        // Case is ignored, so "get" and "GET" share a colour. A method outside the table falls
        // through to the grey that HEAD uses.
        if (method.compare(entry.method, Qt::CaseInsensitive) == 0)
            return QColor(entry.color);
    }
    return QColor::fromRgb(0x8c8c8cu);
}

// Calling it again with the current mode reinstalls palette and style sheet but emits nothing.
// That also holds for a first call whose mode equals the initial one.
void Theme::apply(ThemeMode mode)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication there is nothing to style, and the stored mode stays as it was.
    if (app == nullptr)
        return;
    // Compared before m_mode is overwritten, since afterwards the two would always be equal.
    const bool modeChanged = mode != m_mode;
    m_mode = mode;
    // The style is created once, and QApplication takes ownership of it. Later calls only exchange
    // palette and sheet.
    if (!m_applied)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(paletteFor(colorsFor(mode)));
    app->setStyleSheet(styleSheetFor(mode));
    m_applied = true;
    // Emitted last, so that a slot reading colors(), the palette or the style sheet finds the new
    // mode already in place.
    if (modeChanged)
        Q_EMIT changed(mode);
}

} // namespace brindlet

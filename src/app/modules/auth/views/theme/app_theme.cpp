/*
 * Builds the two colour themes and two gradients of the app and records which theme is in use.
 * Each object is created on first request and then shared, so callers receive the same pointer
 * each time and must not delete it. Switching does not alter a theme: it flips a flag and emits a
 * signal, after which listeners pick the other object.
 */
#include "app/modules/auth/views/theme/app_theme.h"

namespace {

// Brand colours; they swap roles between the two themes.
const QColor kIndigo(0xFF1A237E);
// QColor built from such a number ignores the top byte and is always opaque. Transparency
// therefore needs withAlpha or QColor::fromRgba; changing the FF here would have no effect.
const QColor kTeal(0xFF00BFA5);

// Material palette shades used below.
const QColor kGrey200(0xFFEEEEEE);
const QColor kGrey300(0xFFE0E0E0);
const QColor kGrey500(0xFF9E9E9E);
const QColor kGrey600(0xFF757575);
const QColor kRedAccent(0xFFFF5252);
const QColor kGreen(0xFF4CAF50);
const QColor kTeal600(0xFF00897B);
const QColor kMint(0xFF96E6B3);
const QColor kGreen800(0xFF2E7D32);
const QColor kRed100(0xFFFFCDD2);

// Works on a copy, so the shared constants stay opaque. The alpha runs from 0 to 255: 26 is about
// 10 %, 51 is 20 % and 230 about 90 %.
QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// `top` laid over the opaque `bottom`: the opaque colour it looks.
QColor over(const QColor &top, const QColor &bottom)
{
    // Each channel is a weighted mean. For the light chart label, red 51 at alpha 179 over 245
    // gives a weight of 0.70 and a result of about 109. The alpha of `bottom` is not considered.
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Each page colour is both the background and the base on which chart text is blended, so the two
// uses have to change together.
const QColor kLightPage(0xFFF5F7FA);
const QColor kDarkPage(0xFF10182B);

} // namespace

AppTheme &AppTheme::instance()
{
    static AppTheme theme;
    return theme;
}

ThemeData *AppTheme::lightTheme()
{
    // Designated initialisers must keep the order in which ThemeData::Colors declares its members.
    // A colour added there should be given in both themes, as one left out takes its default
    // without an error. The first call must come after this file's colour constants are
    // initialised, so not from another file's static initialiser.
    static ThemeData theme(ThemeData::Colors{
        .dark = false,
        .primaryColor = kIndigo,
        .pageBackground = kLightPage,
        .cardColor = Qt::white,
        .hintColor = kGrey500,
        .dividerColor = kGrey200,
        .shadowColor = kGrey300,
        .primary = kIndigo,
        .onPrimary = Qt::white,
        .secondary = kTeal,
        .onSecondary = Qt::white,
        .error = kRedAccent,
        .onError = Qt::white,
        .surface = Qt::white,
        .onSurface = QColor(0xFF333333),
        .background = Qt::white,
        .onBackground = Qt::black,
        .bodyText = QColor(0xFF333333),
        .displayText = QColor(0xFF333333),
        .brandStart = kTeal,
        .brandEnd = kIndigo,
        .onBrand = Qt::white,
        .onBrandError = kRed100,
        .inputFill = withAlpha(Qt::white, 230),
        .mint = kMint,
        .onMint = Qt::white,
        .success = kGreen800,
        .onSuccess = Qt::white,
        .inverseSurface = QColor(0xFF323232),
        .onInverseSurface = Qt::white,
        .overlaySurface = Qt::white,
        .deepError = QColor(0xFFB71C1C),
        .decorLine = QColor(0xFFE8EBF0),
        .decorOutline = withAlpha(QColor(0xFFE8EBF0), 204),
        .decorBar = withAlpha(Qt::white, 128),
        .decorSquare = withAlpha(kIndigo, 13),
        .glassBorder = withAlpha(Qt::white, 128),
        .glassTop = withAlpha(Qt::white, 51),
        .glassBottom = withAlpha(Qt::white, 26),
        .brandGlow = withAlpha(Qt::white, 38),
        .brandTint = withAlpha(kTeal, 51),
        .snackbarShadow = withAlpha(Qt::black, 15),
        .primaryWash = withAlpha(kIndigo, 26),
        .primaryRing = withAlpha(kIndigo, 77),
        .primaryFade = withAlpha(kIndigo, 179),
        .chartGrid = withAlpha(kGrey200, 128),
        .chartLabel = over(withAlpha(QColor(0xFF333333), 179), kLightPage),
        .chartText = QColor(0xFF333333),
        .onBrandWash = withAlpha(Qt::white, 26),
        .readOnlyFill = withAlpha(kGrey200, 26),
    });
    return &theme;
}

ThemeData *AppTheme::darkTheme()
{
    // Text takes the on-surface colour: white at about 95 %, readable on the dark surfaces.
    const QColor onSurface = QColor::fromRgba(0xF2FFFFFF);
    // The values are copied in on the first call only. Here the chart text is blended over the
    // page, because onSurface is slightly transparent; the light theme's chart text is opaque
    // already and needs no blending.
    static ThemeData theme(ThemeData::Colors{
        .dark = true,
        .primaryColor = kTeal,
        .pageBackground = kDarkPage,
        .cardColor = QColor(0xFF1B243D),
        .hintColor = kGrey600,
        .dividerColor = withAlpha(Qt::white, 26),
        .shadowColor = withAlpha(Qt::black, 27),
        .primary = kTeal,
        .onPrimary = Qt::black,
        .secondary = kIndigo,
        .onSecondary = Qt::black,
        .error = kRedAccent,
        .onError = Qt::black,
        .surface = QColor(0xFF1B243D),
        .onSurface = onSurface,
        .background = QColor(0xFF121212),
        .onBackground = Qt::white,
        .bodyText = onSurface,
        .displayText = onSurface,
        .brandStart = kTeal600,
        .brandEnd = kIndigo,
        .onBrand = Qt::white,
        .onBrandError = kRed100,
        .inputFill = withAlpha(QColor(0xFF1B243D), 230),
        .mint = kTeal600,
        .onMint = Qt::white,
        .success = kGreen,
        .onSuccess = Qt::black,
        .inverseSurface = kGrey300,
        .onInverseSurface = QColor(0xFF10182B),
        .overlaySurface = QColor(0xFF2C2C2C),
        .deepError = QColor(0xFFB71C1C),
        .decorLine = withAlpha(Qt::white, 13),
        .decorOutline = withAlpha(Qt::white, 26),
        .decorBar = withAlpha(Qt::black, 26),
        .decorSquare = withAlpha(kTeal, 20),
        .glassBorder = withAlpha(Qt::white, 128),
        .glassTop = withAlpha(Qt::white, 51),
        .glassBottom = withAlpha(Qt::white, 26),
        .brandGlow = withAlpha(Qt::white, 38),
        .brandTint = withAlpha(kTeal600, 51),
        .snackbarShadow = withAlpha(Qt::white, 15),
        .primaryWash = withAlpha(kTeal, 26),
        .primaryRing = withAlpha(kTeal, 77),
        .primaryFade = withAlpha(kTeal, 179),
        .chartGrid = withAlpha(Qt::white, 128),
        .chartLabel = over(withAlpha(Qt::white, 179), kDarkPage),
        .chartText = over(onSurface, kDarkPage),
        .onBrandWash = withAlpha(Qt::white, 26),
        .readOnlyFill = withAlpha(Qt::white, 26),
    });
    return &theme;
}

ThemeGradient *AppTheme::positiveGradient()
{
    // Not tied to either theme, so light and dark show the same gradient: a faint green at alpha
    // 27 with solid teal.
    static ThemeGradient gradient(withAlpha(kGreen, 27), kTeal600);
    return &gradient;
}

ThemeGradient *AppTheme::debtGradient()
{
    // Pairs the same red with itself, at alpha 26 and opaque, so only the strength varies.
    static ThemeGradient gradient(withAlpha(kRedAccent, 26), kRedAccent);
    return &gradient;
}

void AppTheme::setDark(bool dark)
{
    // Setting the theme already in use emits nothing, which spares the views a needless refresh.
    if (dark == m_dark)
        return;
    // Stored before the signal, so a slot that asks for the theme in use gets the new answer.
    m_dark = dark;
    Q_EMIT currentChanged();
}

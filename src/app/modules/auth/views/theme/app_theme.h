#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The colours and typeface of one theme. Screens take their colours from the active one.
class ThemeData : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isDark READ isDark CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor primaryColor READ primaryColor CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor cardColor READ cardColor CONSTANT)
    Q_PROPERTY(QColor hintColor READ hintColor CONSTANT)
    Q_PROPERTY(QColor dividerColor READ dividerColor CONSTANT)
    Q_PROPERTY(QColor shadowColor READ shadowColor CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor bodyTextColor READ bodyTextColor CONSTANT)
    Q_PROPERTY(QColor displayTextColor READ displayTextColor CONSTANT)
    // The sign-in screens' backdrop and gradient button run from brandStart to brandEnd; text
    // and icons on them are onBrand, field messages on them onBrandError.
    Q_PROPERTY(QColor brandStart READ brandStart CONSTANT)
    Q_PROPERTY(QColor brandEnd READ brandEnd CONSTANT)
    Q_PROPERTY(QColor onBrand READ onBrand CONSTANT)
    Q_PROPERTY(QColor onBrandError READ onBrandError CONSTANT)
    // The fill of text fields and code boxes.
    Q_PROPERTY(QColor inputFill READ inputFill CONSTANT)
    // The recovery screens' mint button.
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor onMint READ onMint CONSTANT)
    // A positive action ("start free").
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor onSuccess READ onSuccess CONSTANT)
    // Dialogs and card snackbars; their strongest warning (no connection).
    Q_PROPERTY(QColor overlaySurface READ overlaySurface CONSTANT)
    Q_PROPERTY(QColor deepError READ deepError CONSTANT)
    // Plain snackbars: a surface that stands out from the page.
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface CONSTANT)
    // A second, quieter line of text that must still be read (a notice's message on its card).
    Q_PROPERTY(QColor supportingText READ supportingText CONSTANT)
    // The two brand colours in their own right (the gradients of the dashboard, the drawers
    // and the chat button run between them), whatever role the theme gives them.
    Q_PROPERTY(QColor brandTeal READ brandTeal CONSTANT)
    Q_PROPERTY(QColor brandIndigo READ brandIndigo CONSTANT)
    // Money on the balance card: income, expenses.
    Q_PROPERTY(QColor incomeOnCard READ incomeOnCard CONSTANT)
    Q_PROPERTY(QColor expenseOnCard READ expenseOnCard CONSTANT)
    // Money in lists: a gain (sales, amounts with a plus), a positive action button, the
    // income and expense rows of transactions.
    Q_PROPERTY(QColor gain READ gain CONSTANT)
    Q_PROPERTY(QColor positiveAction READ positiveAction CONSTANT)
    Q_PROPERTY(QColor incomeRow READ incomeRow CONSTANT)
    Q_PROPERTY(QColor expenseRow READ expenseRow CONSTANT)
    // The pale grounds of a balanced and an unbalanced set of amounts (journal totals, status chips).
    Q_PROPERTY(QColor balancedFill READ balancedFill CONSTANT)
    Q_PROPERTY(QColor unbalancedFill READ unbalancedFill CONSTANT)
    // The contact accents of the support page.
    Q_PROPERTY(QColor accentBlue READ accentBlue CONSTANT)
    Q_PROPERTY(QColor accentRed READ accentRed CONSTANT)
    // The ageing report's grounds, deepening with the age of the debt (the body text stays
    // readable on them in both themes), and the statements' amounts: green at or above zero,
    // red for losses and withdrawals (deep on the light page, light on the dark one).
    Q_PROPERTY(QColor ageingLow READ ageingLow CONSTANT)
    Q_PROPERTY(QColor ageingMid READ ageingMid CONSTANT)
    Q_PROPERTY(QColor ageingHigh READ ageingHigh CONSTANT)
    Q_PROPERTY(QColor ageingOldest READ ageingOldest CONSTANT)
    Q_PROPERTY(QColor gainText READ gainText CONSTANT)
    Q_PROPERTY(QColor lossText READ lossText CONSTANT)
    Q_PROPERTY(QColor accentGreen READ accentGreen CONSTANT)
    // A filled button in the brand's second colour and its label (the staff home's new-invoice
    // tile, the till's register and split-payment buttons), readable in both themes; the label
    // is white, which also reads on the blue-grey fill.
    Q_PROPERTY(QColor accentFill READ accentFill CONSTANT)
    Q_PROPERTY(QColor onAccentFill READ onAccentFill CONSTANT)
    // The brand's second colour where it marks a figure, a link or an icon on the page or a
    // card: the theme's secondary colour in light mode, a light indigo that reads on the dark
    // grounds.
    Q_PROPERTY(QColor accentText READ accentText CONSTANT)
    // The labels of a chosen debt or payment tab, on its white ground.
    Q_PROPERTY(QColor debtOnLight READ debtOnLight CONSTANT)
    Q_PROPERTY(QColor gainOnLight READ gainOnLight CONSTANT)
    // A low but not empty stock.
    Q_PROPERTY(QColor caution READ caution CONSTANT)
    // The tones of the POS back office's figures and badges (returns, network balances,
    // headings).
    Q_PROPERTY(QColor accentOrange READ accentOrange CONSTANT)
    Q_PROPERTY(QColor accentPurple READ accentPurple CONSTANT)
    Q_PROPERTY(QColor accentBlueGrey READ accentBlueGrey CONSTANT)
    Q_PROPERTY(QColor accentGrey READ accentGrey CONSTANT)
    // The purple and blue-grey tones where they mark text or an icon on the page, a card or a
    // dialog: the tone itself in light mode, a lighter shade that reads on the dark grounds.
    Q_PROPERTY(QColor accentPurpleText READ accentPurpleText CONSTANT)
    Q_PROPERTY(QColor accentBlueGreyText READ accentBlueGreyText CONSTANT)
    // The brand's indigo and teal and the orange tone where they mark a figure, a chip's label
    // or an icon on the page or a card: a shade that reads on the grounds of each theme (the
    // indigo itself and a light indigo; a deep teal and the brand teal; a deep orange and the
    // tone itself).
    Q_PROPERTY(QColor brandIndigoText READ brandIndigoText CONSTANT)
    Q_PROPERTY(QColor brandTealText READ brandTealText CONSTANT)
    Q_PROPERTY(QColor accentOrangeText READ accentOrangeText CONSTANT)
    // A dark veil under light icons laid over pictures.
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    // The side menu's veil: black, laid at the menu's own opacity.
    Q_PROPERTY(QColor sideMenuScrim READ sideMenuScrim CONSTANT)
    // Camera pages: a black page, white controls on translucent dark discs, the lit torch.
    Q_PROPERTY(QColor cameraBackground READ cameraBackground CONSTANT)
    Q_PROPERTY(QColor onCamera READ onCamera CONSTANT)
    Q_PROPERTY(QColor cameraControl READ cameraControl CONSTANT)
    Q_PROPERTY(QColor cameraDim READ cameraDim CONSTANT)
    Q_PROPERTY(QColor cameraFrame READ cameraFrame CONSTANT)
    Q_PROPERTY(QColor torchLit READ torchLit CONSTANT)
    // The decorative page background: guide lines, the outlined square, the bar, the small square.
    Q_PROPERTY(QColor decorLine READ decorLine CONSTANT)
    Q_PROPERTY(QColor decorOutline READ decorOutline CONSTANT)
    Q_PROPERTY(QColor decorBar READ decorBar CONSTANT)
    Q_PROPERTY(QColor decorSquare READ decorSquare CONSTANT)
    // Translucent shades, each a theme colour at a fixed strength: the frosted sign-in card
    // (border, top and bottom of its gradient), the sign-in backdrop's two circles, the
    // snackbar's shadow rings, the primary colour's wash, ring and fade (badges, the
    // fingerprint button), the chart's grid, the wash of light buttons on the
    // brand gradient, a read-only field's fill and the staff drawer's header gradient.
    Q_PROPERTY(QColor glassBorder READ glassBorder CONSTANT)
    Q_PROPERTY(QColor glassTop READ glassTop CONSTANT)
    Q_PROPERTY(QColor glassBottom READ glassBottom CONSTANT)
    Q_PROPERTY(QColor brandGlow READ brandGlow CONSTANT)
    Q_PROPERTY(QColor brandTint READ brandTint CONSTANT)
    Q_PROPERTY(QColor snackbarShadow READ snackbarShadow CONSTANT)
    Q_PROPERTY(QColor primaryWash READ primaryWash CONSTANT)
    Q_PROPERTY(QColor primaryRing READ primaryRing CONSTANT)
    Q_PROPERTY(QColor primaryFade READ primaryFade CONSTANT)
    Q_PROPERTY(QColor chartGrid READ chartGrid CONSTANT)
    Q_PROPERTY(QColor onBrandWash READ onBrandWash CONSTANT)
    Q_PROPERTY(QColor readOnlyFill READ readOnlyFill CONSTANT)
    Q_PROPERTY(QColor drawerHeaderStart READ drawerHeaderStart CONSTANT)
    Q_PROPERTY(QColor drawerHeaderEnd READ drawerHeaderEnd CONSTANT)
    // The chart's axis labels and its legend, opaque: the chart shows a translucent colour
    // fainter than it is, so these are the quieter label and the body text as they look laid
    // over the page background the chart stands on.
    Q_PROPERTY(QColor chartLabel READ chartLabel CONSTANT)
    Q_PROPERTY(QColor chartText READ chartText CONSTANT)
public:
    struct Colors {
        bool dark = false;
        QColor primaryColor, pageBackground, cardColor, hintColor, dividerColor, shadowColor;
        QColor primary, onPrimary, secondary, onSecondary, error, onError;
        QColor surface, onSurface, background, onBackground;
        QColor bodyText, displayText;
        QColor brandStart, brandEnd, onBrand, onBrandError, inputFill;
        QColor mint, onMint, success, onSuccess, inverseSurface, onInverseSurface;
        QColor overlaySurface, deepError;
        QColor decorLine, decorOutline, decorBar, decorSquare;
        QColor glassBorder, glassTop, glassBottom, brandGlow, brandTint, snackbarShadow;
        QColor primaryWash, primaryRing, primaryFade, chartGrid, chartLabel, chartText, onBrandWash, readOnlyFill;
    };
    explicit ThemeData(Colors colors) : m_c(std::move(colors)) {}

    bool isDark() const { return m_c.dark; }
    QString fontFamily() const { return QStringLiteral("Cairo"); }
    QColor primaryColor() const { return m_c.primaryColor; }
    QColor pageBackground() const { return m_c.pageBackground; }
    QColor cardColor() const { return m_c.cardColor; }
    QColor hintColor() const { return m_c.hintColor; }
    QColor dividerColor() const { return m_c.dividerColor; }
    QColor shadowColor() const { return m_c.shadowColor; }
    QColor primary() const { return m_c.primary; }
    QColor onPrimary() const { return m_c.onPrimary; }
    QColor secondary() const { return m_c.secondary; }
    QColor onSecondary() const { return m_c.onSecondary; }
    QColor error() const { return m_c.error; }
    QColor onError() const { return m_c.onError; }
    QColor surface() const { return m_c.surface; }
    QColor onSurface() const { return m_c.onSurface; }
    QColor background() const { return m_c.background; }
    QColor onBackground() const { return m_c.onBackground; }
    QColor bodyTextColor() const { return m_c.bodyText; }
    QColor displayTextColor() const { return m_c.displayText; }
    QColor brandStart() const { return m_c.brandStart; }
    QColor brandEnd() const { return m_c.brandEnd; }
    QColor onBrand() const { return m_c.onBrand; }
    QColor onBrandError() const { return m_c.onBrandError; }
    QColor inputFill() const { return m_c.inputFill; }
    QColor mint() const { return m_c.mint; }
    QColor onMint() const { return m_c.onMint; }
    QColor success() const { return m_c.success; }
    QColor onSuccess() const { return m_c.onSuccess; }
    QColor overlaySurface() const { return m_c.overlaySurface; }
    QColor deepError() const { return m_c.deepError; }
    QColor inverseSurface() const { return m_c.inverseSurface; }
    QColor onInverseSurface() const { return m_c.onInverseSurface; }
    QColor supportingText() const { return m_c.dark ? QColor(0xFFBDBDBD) : QColor(0xFF757575); }
    static QColor brandTeal() { return QColor(0xFF00BFA5); }
    static QColor brandIndigo() { return QColor(0xFF1A237E); }
    static QColor incomeOnCard() { return QColor(0xFF06FFA5); }
    static QColor expenseOnCard() { return QColor(0xFFFF6B6B); }
    static QColor gain() { return QColor(0xFF4CAF50); }
    static QColor positiveAction() { return QColor(0xFF43A047); }
    static QColor incomeRow() { return QColor(0xFF00BFA5); }
    static QColor expenseRow() { return QColor(0xFFFF5252); }
    QColor balancedFill() const { return m_c.dark ? QColor(0xFF1B3A24) : QColor(0xFFE8F5E9); }
    QColor unbalancedFill() const { return m_c.dark ? QColor(0xFF3E1F1F) : QColor(0xFFFFEBEE); }
    static QColor accentBlue() { return QColor(0xFF42A5F5); }
    static QColor accentRed() { return QColor(0xFFEF5350); }
    static QColor accentGreen() { return QColor(0xFF66BB6A); }
    static QColor caution() { return accentOrange(); }
    QColor ageingLow() const { return m_c.dark ? QColor(0xFF3B2F1E) : QColor(0xFFFFF3E0); }
    QColor ageingMid() const { return m_c.dark ? QColor(0xFF5D4017) : QColor(0xFFFFCC80); }
    QColor ageingHigh() const { return m_c.dark ? QColor(0xFF4E2328) : QColor(0xFFFFCDD2); }
    QColor ageingOldest() const { return m_c.dark ? QColor(0xFF6B2424) : QColor(0xFFEF9A9A); }
    QColor accentFill() const { return m_c.dark ? QColor(0xFF1A237E) : QColor(0xFF00796B); }
    static QColor onAccentFill() { return QColor(0xFFFFFFFF); }
    QColor accentText() const { return m_c.dark ? QColor(0xFF9FA8DA) : m_c.secondary; }
    static QColor debtOnLight() { return QColor(0xFFC62828); }
    static QColor gainOnLight() { return QColor(0xFF2E7D32); }
    QColor gainText() const { return m_c.dark ? QColor(0xFF81C784) : QColor(0xFF1B5E20); }
    QColor lossText() const { return m_c.dark ? QColor(0xFFEF9A9A) : QColor(0xFFB71C1C); }
    static QColor accentOrange() { return QColor(0xFFFB8C00); }
    static QColor accentPurple() { return QColor(0xFF5E35B1); }
    static QColor accentBlueGrey() { return QColor(0xFF546E7A); }
    static QColor accentGrey() { return QColor(0xFF9E9E9E); }
    QColor accentPurpleText() const { return m_c.dark ? QColor(0xFFB39DDB) : accentPurple(); }
    QColor accentBlueGreyText() const { return m_c.dark ? QColor(0xFF90A4AE) : accentBlueGrey(); }
    QColor brandIndigoText() const { return m_c.dark ? QColor(0xFF9FA8DA) : brandIndigo(); }
    QColor brandTealText() const { return m_c.dark ? brandTeal() : QColor(0xFF00796B); }
    QColor accentOrangeText() const { return m_c.dark ? accentOrange() : QColor(0xFFAD4E00); }
    static QColor scrim() { return QColor::fromRgba(0x80000000); }
    static QColor sideMenuScrim() { return QColor(0xFF000000); }
    static QColor cameraBackground() { return QColor(0xFF000000); }
    static QColor onCamera() { return QColor(0xFFFFFFFF); }
    static QColor cameraControl() { return QColor::fromRgba(0x8A000000); }
    static QColor cameraDim() { return QColor::fromRgba(0x99000000); }
    static QColor cameraFrame() { return QColor::fromRgba(0x80FFFFFF); }
    static QColor torchLit() { return QColor(0xFFFFC107); }
    QColor decorLine() const { return m_c.decorLine; }
    QColor decorOutline() const { return m_c.decorOutline; }
    QColor decorBar() const { return m_c.decorBar; }
    QColor decorSquare() const { return m_c.decorSquare; }
    QColor glassBorder() const { return m_c.glassBorder; }
    QColor glassTop() const { return m_c.glassTop; }
    QColor glassBottom() const { return m_c.glassBottom; }
    QColor brandGlow() const { return m_c.brandGlow; }
    QColor brandTint() const { return m_c.brandTint; }
    QColor snackbarShadow() const { return m_c.snackbarShadow; }
    QColor primaryWash() const { return m_c.primaryWash; }
    QColor primaryRing() const { return m_c.primaryRing; }
    QColor primaryFade() const { return m_c.primaryFade; }
    QColor chartGrid() const { return m_c.chartGrid; }
    QColor chartLabel() const { return m_c.chartLabel; }
    QColor chartText() const { return m_c.chartText; }
    QColor onBrandWash() const { return m_c.onBrandWash; }
    QColor readOnlyFill() const { return m_c.readOnlyFill; }
    static QColor drawerHeaderStart() { return QColor::fromRgba(0xD900BFA5); }
    static QColor drawerHeaderEnd() { return QColor::fromRgba(0xD91A237E); }

private:
    Colors m_c;
};

// A two-colour gradient running from the top-left to the bottom-right corner.
class ThemeGradient : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor startColor READ startColor CONSTANT)
    Q_PROPERTY(QColor endColor READ endColor CONSTANT)
public:
    ThemeGradient(QColor start, QColor end) : m_start(start), m_end(end) {}
    QColor startColor() const { return m_start; }
    QColor endColor() const { return m_end; }

private:
    QColor m_start;
    QColor m_end;
};

// The application's two themes and the gradients of money cards, each made once on first
// use, and which theme is in use. The mode is set by the application from the stored
// dark-mode setting, never from the system's preference. QML reaches it as the singleton
// AppTheme of the Qalvorin module (app/qml_singletons.h).
class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ThemeData *lightTheme READ lightTheme CONSTANT)
    Q_PROPERTY(ThemeData *darkTheme READ darkTheme CONSTANT)
    Q_PROPERTY(ThemeGradient *positiveGradient READ positiveGradient CONSTANT)
    Q_PROPERTY(ThemeGradient *debtGradient READ debtGradient CONSTANT)
    Q_PROPERTY(bool isDark READ isDark WRITE setDark NOTIFY currentChanged)
    Q_PROPERTY(ThemeData *current READ current NOTIFY currentChanged)
public:
    static AppTheme &instance();

    static ThemeData *lightTheme();
    static ThemeData *darkTheme();
    // Debts owed to the user, advance balances, settled payments, savings goals.
    static ThemeGradient *positiveGradient();
    // Debt totals, amounts still due, new debts.
    static ThemeGradient *debtGradient();

    bool isDark() const { return m_dark; }
    void setDark(bool dark);
    ThemeData *current() const { return m_dark ? darkTheme() : lightTheme(); }

Q_SIGNALS:
    void currentChanged();

private:
    bool m_dark = false;
};

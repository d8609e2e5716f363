/*
 * Builds the desktop toolbar as one flow of buttons and chips and keeps them in step with
 * HomeShellState. Clicks call a state operation, or for skin and appearance the callbacks the host
 * passed in, and refresh() then reads the state back into texts, selections and the bookmark icon.
 * Texts are reset only when the locale code differs from m_localeCode, which applyTheme() clears
 * to force it. The appearance button requests nextAppearanceMode(m_mode), and m_mode changes only
 * through setAppearanceMode(), so the host must report each mode it applies for the cycle to
 * advance. The read-aloud menu is filled lazily, once per locale, and each item carries a value
 * string that chooseReadAloud() hands to the state.
 */
#include "app/ui/desktop/top_toolbar.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/sheets/language_picker_sheet.h"

#include <QMenu>

namespace velmo {

namespace {
// Skin chips are created in this order and refresh() indexes this array with the chip index, for
// both labels and selection, so the two must stay aligned.
const VelmoSkin kSkins[] = {VelmoSkin::ricePaper, VelmoSkin::minimalStudy, VelmoSkin::celadonScroll,
                            VelmoSkin::inkAsh, VelmoSkin::vintageBrown};
} // namespace

// dark breaks out of the switch and shares the final return with any value outside the three
// cases, both giving system.
VelmoAppearanceMode nextAppearanceMode(VelmoAppearanceMode mode) {
    switch (mode) {
    case VelmoAppearanceMode::system:
        return VelmoAppearanceMode::light;
    case VelmoAppearanceMode::light:
        return VelmoAppearanceMode::dark;
    case VelmoAppearanceMode::dark:
        break;
    }
    return VelmoAppearanceMode::system;
}

// Adds widgets to the flow in display order; the skin and appearance callbacks may be empty and
// are checked before each call.
TopToolbar::TopToolbar(HomeShellState* state, const ReaderTheme* theme, std::function<void(VelmoSkin)> onSkin,
                       std::function<void(VelmoAppearanceMode)> onAppearance, QWidget* parent)
    : QWidget(parent), m_state(state), m_theme(theme), m_onSkin(std::move(onSkin)),
      m_onAppearance(std::move(onAppearance)) {
    setObjectName(QStringLiteral("topToolbar"));
    auto* flow = new FlowLayout(this, 6, 8);

    m_language = new PillButton(theme, PillButton::Look::tonal, this);
    m_language->setObjectName(QStringLiteral("languageButton"));
    m_language->setIconKind(Icon::globe);
    m_language->setTrailingChevron(true);
    // The language sheet is opened on the state directly; the toolbar learns of the new locale on
    // its next refresh().
    connect(m_language, &PillButton::clicked, this,
            [this] { LanguagePickerSheet::_showLanguagePickerSheet(this, *m_state); });
    flow->addWidget(m_language);

    m_appearance = new IconButton(theme, Icon::autoBrightness, this);
    m_appearance->setObjectName(QStringLiteral("appearanceButton"));
    // Asks for the mode after the one last reported, e.g. light gives dark; the icon changes only
    // once the host calls setAppearanceMode().
    connect(m_appearance, &IconButton::clicked, this, [this] {
        if (m_onAppearance)
            m_onAppearance(nextAppearanceMode(m_mode));
    });
    flow->addWidget(m_appearance);

    for (VelmoSkin skin : kSkins) {
        auto* chip = new Chip(theme, QString(), this);
        chip->setDense(true);
        chip->setObjectName(QStringLiteral("skinChip_") + skinKey(skin));
        connect(chip, &Chip::clicked, this, [this, skin] {
            if (m_onSkin)
                m_onSkin(skin);
        });
        flow->addWidget(chip);
        m_skins << chip;
    }
    // Splits the flow after the seven widgets added so far (language, appearance and five skins),
    // which separates the leading group from the trailing one.
    flow->setSplit(flow->count());

    // Each toggle chip asks the state for the opposite of what it shows now; refresh() then sets
    // the chip's selection from the state.
    auto toggle = [this, flow, theme](const char* name, auto apply) {
        auto* chip = new Chip(theme, QString(), this);
        chip->setDense(true);
        chip->setObjectName(QLatin1String(name));
        connect(chip, &Chip::clicked, this, [chip, apply] { apply(!chip->isSelected()); });
        flow->addWidget(chip);
        return chip;
    };
    m_phonetic = toggle("togglePhonetic", [this](bool on) { m_state->setShowPhonetic(on); });
    m_cangjie = toggle("toggleCangjie", [this](bool on) { m_state->setShowCangjie(on); });
    m_quick = toggle("toggleQuick", [this](bool on) { m_state->setUseQuick(on); });
    m_vertical = toggle("toggleVertical", [this](bool on) { m_state->setVertical(on); });
    m_recite = toggle("toggleRecite", [this](bool on) { m_state->setReciteMode(on); });

    m_readAloud = new IconButton(theme, Icon::voice, this);
    m_readAloud->setObjectName(QStringLiteral("readAloudMenuButton"));
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("readAloudMenu"));
    connect(m_readAloud, &IconButton::clicked, this, [this] {
        // The menu opens 4 px below the button's bottom-left corner, in global coordinates.
        const QPoint below = m_readAloud->mapToGlobal(QPoint(0, m_readAloud->height() + 4));
        // Filled just before showing, so the items follow the locale active at click time.
        fillReadAloudMenu();
        m_menu->popup(below);
    });
    // Each item's data string decides the action, not its translated text.
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction* action) { chooseReadAloud(action->data().toString()); });
    flow->addWidget(m_readAloud);

    m_mini = new IconButton(theme, Icon::pip, this);
    m_mini->setObjectName(QStringLiteral("miniWindowButton"));
    // Always passes true, so this button only ever asks for mini window mode and never leaves it.
    connect(m_mini, &IconButton::clicked, this, [this] { m_state->_toggleMiniWindowMode(true); });
    flow->addWidget(m_mini);

    m_bookmark = new IconButton(theme, Icon::bookmark, this);
    m_bookmark->setObjectName(QStringLiteral("bookmarkButton"));
    connect(m_bookmark, &IconButton::clicked, this, [this] { m_state->toggleBookmark(); });
    flow->addWidget(m_bookmark);

    m_share = new PillButton(theme, PillButton::Look::filled, this);
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_share->setIconKind(Icon::share);
    connect(m_share, &PillButton::clicked, this, [this] { m_state->_openShareRequested(); });
    flow->addWidget(m_share);

    m_settings = new IconButton(theme, Icon::gear, this);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    // The same path as the host's Settings menu item.
    connect(m_settings, &IconButton::clicked, this, [this] { m_state->_openSettingsRequested(); });
    flow->addWidget(m_settings);
}

// Stores the mode that the next click advances from and swaps the icon and tooltip to match it.
void TopToolbar::setAppearanceMode(VelmoAppearanceMode mode) {
    m_mode = mode;
    switch (mode) {
    case VelmoAppearanceMode::system:
        m_appearance->setIconKind(Icon::autoBrightness);
        m_appearance->setToolTip(QStringLiteral("外观：跟随系统（点击切浅色）"));
        break;
    case VelmoAppearanceMode::light:
        m_appearance->setIconKind(Icon::sun);
        m_appearance->setToolTip(QStringLiteral("外观：浅色模式（点击切深色）"));
        break;
    case VelmoAppearanceMode::dark:
        m_appearance->setIconKind(Icon::moon);
        m_appearance->setToolTip(QStringLiteral("外观：深色模式（点击跟随系统）"));
        break;
    }
}

void TopToolbar::applyTheme() {
    m_menu->setStyleSheet(
        QStringLiteral(
            "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 6px; }"
            "QMenu::item { padding: 7px 18px; border-radius: 6px; }"
            "QMenu::item:selected { background: %4; color: %5; }"
            "QMenu::separator { height: 1px; background: %3; margin: 5px 8px; }")
            .arg(ReaderTheme::css(m_theme->pal.surface), ReaderTheme::css(m_theme->pal.ink),
                 ReaderTheme::css(m_theme->pal.border),
                 ReaderTheme::css(ReaderTheme::withAlpha(m_theme->pal.accent, 0.14)),
                 ReaderTheme::css(m_theme->pal.accent)));
    m_menu->setFont(m_theme->ui(13.5));
    // Clearing the cached locale makes the next refresh() set every text and geometry again in the
    // new fonts; the menu's own locale cache is kept.
    m_localeCode.clear();
    update();
}

// Texts change only with the locale; selections, visibility and the bookmark icon are read from
// the state on every call.
void TopToolbar::refresh() {
    const HomeShellState& s = *m_state;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    // Any locale code starting with "zh" takes the Chinese fixed strings below.
    const bool zh = code.startsWith(QLatin1String("zh"));
    if (code != m_localeCode) {
        m_localeCode = code;
        m_language->setText(ReaderTheme::flagText(loc.flag) + QLatin1Char(' ') + loc.nativeName);
        m_language->setToolTip(I18nExtra::s(code, QStringLiteral("languageSetting")));
        for (int i = 0; i < m_skins.size(); ++i)
            m_skins[i]->setText(I18nExtra::t(code, QStringLiteral("skin_") + skinKey(kSkins[i])));
        m_phonetic->setText(loc.t(QStringLiteral("togglePhonetic"), QStringLiteral("读音")));
        m_cangjie->setText(loc.t(QStringLiteral("toggleCangjie"), QStringLiteral("仓颉")));
        m_quick->setText(loc.t(QStringLiteral("toggleQuick"), QStringLiteral("速成码")));
        m_vertical->setText(I18nExtra::t(code, QStringLiteral("vertical")));
        m_recite->setText(I18nExtra::t(code, QStringLiteral("recite")));
        m_readAloud->setToolTip(I18nExtra::t(code, QStringLiteral("readPoem")));
        m_mini->setToolTip(zh ? QStringLiteral("迷你置顶小窗") : QStringLiteral("Mini Window"));
        m_bookmark->setToolTip(loc.t(QStringLiteral("navBookmarks"), QStringLiteral("收藏")));
        m_share->setText(loc.t(QStringLiteral("shareCard"), QStringLiteral("生成分享图")));
        m_share->setToolTip(m_share->text());
        m_settings->setToolTip(I18nExtra::s(code, QStringLiteral("settings")));
        // New texts change widths, so every child is told to update its geometry and the flow
        // re-measures its rows.
        for (QWidget* w : findChildren<QWidget*>())
            w->updateGeometry();
    }
    for (int i = 0; i < m_skins.size(); ++i)
        m_skins[i]->setSelected(kSkins[i] == s.skin());
    m_phonetic->setSelected(s._showPhonetic);
    m_cangjie->setSelected(s._showCangjie);
    // The quick-code chip is hidden whenever the state says so, and still gets its selection kept
    // current.
    m_quick->setVisible(s.quickToggleShown());
    m_quick->setSelected(s._useQuick);
    m_vertical->setSelected(s._vertical);
    m_recite->setSelected(s._reciteMode);
    const auto poem = s.currentPoem();
    // With no current poem the bookmark shows unmarked; when marked it uses the filled icon tinted
    // with the accent colour, otherwise no tint.
    const bool marked = poem && s._bookmarks.contains(poem->id);
    m_bookmark->setIconKind(marked ? Icon::bookmarkFilled : Icon::bookmark);
    m_bookmark->setTint(marked ? std::optional<QColor>(m_theme->pal.accent) : std::nullopt);
}

void TopToolbar::fillReadAloudMenu() {
    // Filled when it opens: the stop item's symbol is in none of the
    // interface's faces, and laying the menu out with the page would send
    // start-up looking through every fallback face for it.
    const LocaleItem& loc = m_state->_activeLocale;
    const QString code = loc.code;
    // Reused as long as the locale code matches the one it was filled for and it still has items.
    if (code == m_menuLocaleCode && !m_menu->isEmpty())
        return;
    m_menuLocaleCode = code;
    const bool zh = code.startsWith(QLatin1String("zh"));
    // Cleared before refilling so switching locale never leaves the old items behind.
    m_menu->clear();
    auto add = [this](const QString& text, const QString& value) {
        QAction* a = m_menu->addAction(text);
        a->setData(value);
    };
    add(zh ? QStringLiteral("CN · 晓晓普通话朗读原诗") : QStringLiteral("CN · Mandarin (Xiaoxiao)"),
        QStringLiteral("dialect:zh-CN"));
    add(zh ? QStringLiteral("TW · 晓臻台湾国语朗读原诗")
           : QStringLiteral("TW · Taiwan Mandarin (HsiaoChen)"),
        QStringLiteral("dialect:zh-TW"));
    add(zh ? QStringLiteral("HK · 晓曼香港粤语朗读原诗") : QStringLiteral("HK · Cantonese (HiuMaan)"),
        QStringLiteral("dialect:zh-HK"));
    // The translation item is labelled with the locale's flag, its word for play and its native
    // name.
    add(ReaderTheme::flagText(loc.flag) + QStringLiteral(" · ") +
            I18nExtra::t(code, QStringLiteral("play")) + QStringLiteral(" (") + loc.nativeName +
            QLatin1Char(')'),
        QStringLiteral("trans"));
    // The separator sets the stop item apart from the four reading choices.
    m_menu->addSeparator();
    add(QStringLiteral("⏹ ") + I18nExtra::t(code, QStringLiteral("stop")), QStringLiteral("stop"));
}

// Forwards the value as is; the same path serves menu clicks and callers using readAloudMenu().
void TopToolbar::chooseReadAloud(const QString& value) {
    m_state->chooseReadAloud(value);
}

} // namespace velmo

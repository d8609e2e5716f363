/*
 * Builds the settings column as a stack of GroupCards in m_groups: appearance mode segments and
 * skin cards, a language row, voice dialects with the interface-language voice and a collapsible
 * voice directory, the cloud corpus, and an autostart group. The build methods create the widgets
 * once and wire their clicks. A click changes the shared state or calls the root's skin or
 * appearance callback, then acted refreshes the page and emits changedByUser. refresh reads
 * everything from the shared state and the stored skin and mode, and restyles only when the theme
 * changed. It then sets all texts and selections and emits redrawn, so groups added from outside
 * follow along.
 */
#include "app/ui/sheets/settings_page.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/sheets/language_picker_sheet.h"
#include "app/ui/sheets/settings_controls.h"
#include "app/ui/sheets/widget_autostart_group.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velmo {

namespace {

// The order here is the order of the skin cards in the strip.
const VelmoSkin kSkins[] = {VelmoSkin::ricePaper, VelmoSkin::minimalStudy, VelmoSkin::celadonScroll,
                            VelmoSkin::inkAsh, VelmoSkin::vintageBrown};
// Index i pairs with the icons and object names in buildAppearance and with modeKeys in refresh,
// so all of these must keep the same order.
const VelmoAppearanceMode kModes[] = {VelmoAppearanceMode::system, VelmoAppearanceMode::light,
                                      VelmoAppearanceMode::dark};

// One read-aloud dialect: the code stored through setTtsDialect, the voice name shown on the
// segment, and its caption for Chinese and for other interface languages.
struct Dialect {
    const char16_t* code;
    const char16_t* name;
    const char16_t* zhCaption;
    const char16_t* caption;
};
// The dialect segments are built in this order, and refresh indexes this array by the same
// position.
const Dialect kDialects[] = {
    {u"zh-CN", u"晓晓", u"普通话", u"Mandarin"},
    {u"zh-TW", u"晓臻", u"台湾", u"Taiwan"},
    {u"zh-HK", u"晓曼", u"粤语", u"Cantonese"},
};

// Any locale whose code starts with "zh", such as zh-TW, gets the Chinese texts that refresh
// writes in directly.
bool isZh(const QString& code) {
    return code.startsWith(QLatin1String("zh"));
}

// Error text color, with one value for dark themes and another for light ones.
QColor errorColor(const ReaderTheme& t) {
    return t.dark() ? QColor(0xFFFF8A80) : QColor(0xFFB3261E);
}

} // namespace

// Looks up the key made of "skin_" and skinKey(skin) in the given locale.
QString SettingsPage::_skinLabel(VelmoSkin skin, const QString& locale) {
    return I18nExtra::t(locale, QStringLiteral("skin_") + skinKey(skin));
}

SettingsPage::SettingsPage(HomeShellState& state, VelmoSkin skin, VelmoAppearanceMode mode,
                           HomeShell::SkinCallback onSkinChanged,
                           HomeShell::AppearanceCallback onAppearanceChanged, QWidget* parent)
    : QWidget(parent), m_state(state), m_skin(skin), m_mode(mode), m_onSkin(std::move(onSkinChanged)),
      m_onAppearance(std::move(onAppearanceChanged)) {
    setObjectName(QStringLiteral("settingsPage"));
    // Set before the build methods run so the cards and buttons they create can point at it; the
    // m_themed flag still forces the first restyle in refresh.
    m_theme = ReaderTheme::make(skin, state._activeLocale.code, state._activeLocale.rtl);
    m_groups = new QVBoxLayout(this);
    m_groups->setContentsMargins(0, 0, 0, 0);
    m_groups->setSpacing(8);
    buildAppearance();
    buildLanguage();
    buildVoice();
    buildCorpus();
    // Added after the built-in cards and before the stretch, which keeps all cards packed at the
    // top.
    m_groups->addWidget(new WidgetAutostartGroup(*this, m_state));
    m_groups->addStretch(1);
    // Connected only after every widget exists, since refresh touches all of them.
    connect(&m_state, &HomeShellState::changed, this, &SettingsPage::refresh);
    refresh();
}

void SettingsPage::setParameters(VelmoSkin skin, VelmoAppearanceMode mode) {
    m_skin = skin;
    m_mode = mode;
    refresh();
}

// Each control's click ends here. refresh shows the result at once, even when the state emitted no
// change, and changedByUser lets frames such as the dialog resize.
void SettingsPage::acted() {
    refresh();
    Q_EMIT changedByUser();
}

void SettingsPage::buildAppearance() {
    m_appearanceCard = new GroupCard(&m_theme, Icon::palette, this);
    m_appearanceCard->setObjectName(QStringLiteral("appearanceGroup"));
    auto* track = new SegmentTrack(&m_theme, m_appearanceCard);
    track->setObjectName(QStringLiteral("appearanceModes"));
    const Icon icons[] = {Icon::autoBrightness, Icon::sun, Icon::moon};
    // One button per entry of kModes; refresh relies on m_modes having the same order.
    for (int i = 0; i < 3; ++i) {
        auto* seg = new SegmentButton(&m_theme, icons[i], track);
        const VelmoAppearanceMode mode = kModes[i];
        static const char* const names[] = {"appearance_system", "appearance_light", "appearance_dark"};
        seg->setObjectName(QLatin1String(names[i]));
        // The mode is captured by value. The callback may be empty, and m_mode is not changed
        // here, so the highlighted segment moves only when the root calls setParameters.
        connect(seg, &SegmentButton::clicked, this, [this, mode] {
            if (m_onAppearance)
                m_onAppearance(mode);
            acted();
        });
        track->layout()->addWidget(seg);
        m_modes << seg;
    }
    m_appearanceCard->body()->addWidget(track);

    m_skinHeading = new QLabel(m_appearanceCard);
    m_skinHeading->setObjectName(QStringLiteral("skinHeading"));
    m_appearanceCard->body()->addWidget(m_skinHeading);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(8);
    for (VelmoSkin skin : kSkins) {
        auto* card = new SkinCard(&m_theme, skin, m_appearanceCard);
        card->setObjectName(QStringLiteral("skinCard_") + skinKey(skin));
        // Same pattern as the modes: the selected skin card changes only when setParameters brings
        // the new skin back.
        connect(card, &SkinCard::clicked, this, [this, skin] {
            if (m_onSkin)
                m_onSkin(skin);
            acted();
        });
        strip->addWidget(card);
        m_skinCards << card;
    }
    m_appearanceCard->body()->addLayout(strip);
    m_groups->addWidget(m_appearanceCard);
}

void SettingsPage::buildLanguage() {
    m_languageCard = new GroupCard(&m_theme, Icon::translate, this);
    m_languageCard->setObjectName(QStringLiteral("languageGroup"));
    m_languageRow = new LanguageRowButton(&m_theme, m_languageCard);
    m_languageRow->setObjectName(QStringLiteral("languageRow"));
    connect(m_languageRow, &LanguageRowButton::clicked, this,
            [this] { LanguagePickerSheet::_showLanguagePickerSheet(this, m_state, [this] { acted(); }); });
    m_languageCard->body()->addWidget(m_languageRow);
    m_groups->addWidget(m_languageCard);
}

void SettingsPage::buildVoice() {
    m_voiceCard = new GroupCard(&m_theme, Icon::speakingHead, this);
    m_voiceCard->setObjectName(QStringLiteral("voiceGroup"));
    auto* track = new SegmentTrack(&m_theme, m_voiceCard);
    track->setObjectName(QStringLiteral("dialects"));
    for (const Dialect& d : kDialects) {
        // Dialect segments have no icon: their text is the voice name, and refresh sets their
        // captions.
        auto* seg = new SegmentButton(&m_theme, std::nullopt, track);
        const QString code = QString::fromUtf16(d.code);
        seg->setObjectName(QStringLiteral("dialect_") + code);
        seg->setText(QString::fromUtf16(d.name));
        seg->setAccentWhenSelected(true);
        // Stores the dialect in the shared state; refresh selects the segment whose code equals
        // s._ttsDialect.
        connect(seg, &SegmentButton::clicked, this, [this, code] {
            m_state.setTtsDialect(code);
            acted();
        });
        track->layout()->addWidget(seg);
        m_dialects << seg;
    }
    m_voiceCard->body()->addWidget(track);

    // The voice of the interface language.
    m_voiceBox = new QWidget(m_voiceCard);
    m_voiceBox->setObjectName(QStringLiteral("voiceBox"));
    auto* box = new QHBoxLayout(m_voiceBox);
    box->setContentsMargins(14, 10, 10, 10);
    box->setSpacing(10);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_voiceName = new QLabel(m_voiceBox);
    m_voiceName->setObjectName(QStringLiteral("voiceName"));
    m_voiceId = new QLabel(m_voiceBox);
    m_voiceId->setObjectName(QStringLiteral("voiceId"));
    m_voiceId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    names->addWidget(m_voiceName);
    names->addWidget(m_voiceId);
    box->addLayout(names, 1);
    m_preview = new PillButton(&m_theme, PillButton::Look::tonal, m_voiceBox);
    m_preview->setObjectName(QStringLiteral("voicePreviewButton"));
    m_preview->setIconKind(Icon::speaker);
    m_preview->setFocusPolicy(Qt::StrongFocus);
    // Previews the voice of the current interface language; refresh shows s._voicePreviewError
    // below the box when it is set.
    connect(m_preview, &PillButton::clicked, this, [this] {
        m_state.previewVoice(m_state._activeLocale.code);
        acted();
    });
    box->addWidget(m_preview, 0, Qt::AlignVCenter);
    m_voiceCard->body()->addWidget(m_voiceBox);

    m_previewError = new QLabel(m_voiceCard);
    m_previewError->setObjectName(QStringLiteral("voicePreviewStatus"));
    m_previewError->setWordWrap(true);
    m_previewError->hide();
    m_voiceCard->body()->addWidget(m_previewError);

    // Every voice of the directory, closed until asked for.
    m_directoryToggle = new DisclosureButton(&m_theme, m_voiceCard);
    m_directoryToggle->setObjectName(QStringLiteral("voiceDirectoryToggle"));
    m_voiceCard->body()->addWidget(m_directoryToggle);
    m_directory = new QWidget(m_voiceCard);
    m_directory->setObjectName(QStringLiteral("voiceDirectory"));
    auto* rows = new QVBoxLayout(m_directory);
    rows->setContentsMargins(4, 0, 4, 0);
    rows->setSpacing(2);
    // One row per directory entry, in directory order. refresh indexes voiceDirectory() by row
    // position, so it relies on the directory keeping the same entries and order.
    for (const VoiceInfo& voice : I18nExtra::voiceDirectory()) {
        auto* row = new QWidget(m_directory);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 4, 0, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(voice.code.toUpper() + QStringLiteral(" · ") + voice.name, row);
        name->setObjectName(QStringLiteral("voiceDirectoryName_") + voice.code);
        auto* id = new QLabel(voice.voiceId, row);
        texts->addWidget(name);
        texts->addWidget(id);
        line->addLayout(texts, 1);
        auto* speak = new IconButton(&m_theme, Icon::speaker, row);
        speak->setObjectName(QStringLiteral("voicePreview_") + voice.code);
        speak->setToolTip(voice.sample);
        speak->setFocusPolicy(Qt::StrongFocus);
        // Copied into a local so the lambda keeps the code after the loop variable is gone.
        const QString code = voice.code;
        connect(speak, &IconButton::clicked, this, [this, code] {
            m_state.previewVoice(code);
            acted();
        });
        line->addWidget(speak, 0, Qt::AlignVCenter);
        rows->addWidget(row);
        m_directoryNames << name;
        m_directoryIds << id;
    }
    m_directory->hide();
    // Opening the directory changes no state, so it emits changedByUser directly instead of going
    // through acted, and skips the refresh.
    connect(m_directoryToggle, &DisclosureButton::toggled, this, [this](bool open) {
        m_directory->setVisible(open);
        Q_EMIT changedByUser(); // the frame may grow with it
    });
    m_voiceCard->body()->addWidget(m_directory);
    m_groups->addWidget(m_voiceCard);
}

void SettingsPage::buildCorpus() {
    m_corpusCard = new GroupCard(&m_theme, Icon::cloudCheck, this);
    m_corpusCard->setObjectName(QStringLiteral("corpusGroup"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_corpusCount = new QLabel(m_corpusCard);
    m_corpusCount->setObjectName(QStringLiteral("corpusCount"));
    m_corpusCount->setWordWrap(true);
    m_corpusVersion = new QLabel(m_corpusCard);
    m_corpusVersion->setObjectName(QStringLiteral("corpusVersion"));
    m_corpusVersion->setWordWrap(true);
    texts->addWidget(m_corpusCount);
    texts->addWidget(m_corpusVersion);
    row->addLayout(texts, 1);
    m_corpusCheck = new PillButton(&m_theme, PillButton::Look::outlined, m_corpusCard);
    m_corpusCheck->setObjectName(QStringLiteral("corpusCheckButton"));
    m_corpusCheck->setIconKind(Icon::sync);
    m_corpusCheck->setFocusPolicy(Qt::StrongFocus);
    connect(m_corpusCheck, &PillButton::clicked, this, [this] {
        // The check finishes later; the QPointer lets the continuation skip acted if the page has
        // been destroyed meanwhile.
        QPointer<SettingsPage> self(this);
        m_state._checkCorpusOta(false).then([self] {
            if (self)
                self->acted();
        });
    });
    row->addWidget(m_corpusCheck, 0, Qt::AlignVCenter);
    m_corpusCard->body()->addLayout(row);
    m_corpusStatus = new QLabel(m_corpusCard);
    m_corpusStatus->setObjectName(QStringLiteral("corpusStatus"));
    m_corpusStatus->setWordWrap(true);
    m_corpusStatus->hide();
    m_corpusCard->body()->addWidget(m_corpusStatus);
    m_groups->addWidget(m_corpusCard);
}

void SettingsPage::applyTheme() {
    const ReaderTheme& t = m_theme;
    // Each GroupCard restyles its own frame and title.
    for (GroupCard* card : {m_appearanceCard, m_languageCard, m_voiceCard, m_corpusCard})
        card->applyTheme();
    m_skinHeading->setFont(t.ui(13, QFont::DemiBold));
    styleLabel(m_skinHeading, t.pal.inkMuted);
    m_voiceBox->setStyleSheet(
        QStringLiteral("#voiceBox { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(ReaderTheme::css(t.pal.surfaceAlt), ReaderTheme::css(t.pal.border)));
    m_voiceName->setFont(t.ui(14, QFont::Bold));
    styleLabel(m_voiceName, t.pal.ink);
    m_voiceId->setFont(t.ui(11.5));
    styleLabel(m_voiceId, t.pal.inkMuted);
    m_previewError->setFont(t.ui(12.5, QFont::DemiBold));
    styleLabel(m_previewError, errorColor(t));
    for (QLabel* id : std::as_const(m_directoryIds)) {
        id->setFont(t.ui(11));
        styleLabel(id, t.pal.inkMuted);
    }
    m_corpusCount->setFont(t.ui(14, QFont::Bold));
    styleLabel(m_corpusCount, t.pal.ink);
    m_corpusVersion->setFont(t.ui(12));
    styleLabel(m_corpusVersion, t.pal.inkMuted);
    m_corpusStatus->setFont(t.ui(12.5, QFont::DemiBold));
    styleLabel(m_corpusStatus, t.pal.accent);
    // The fonts changed, so every child recomputes its size hint; without this, the layouts would
    // keep the sizes measured with the old fonts.
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
    update();
}

void SettingsPage::refresh() {
    const HomeShellState& s = m_state;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    const bool zh = isZh(code);
    const ReaderTheme wanted = ReaderTheme::make(m_skin, code, loc.rtl);
    // True on the first call and whenever skin, locale or direction give a different theme; it
    // also gates the directory restyle further down.
    const bool restyled = !m_themed || !(wanted == m_theme);
    if (restyled) {
        m_theme = wanted;
        m_themed = true;
        applyTheme();
    }
    // Looks keys up in the active locale; code is captured by reference and lives for the whole
    // call.
    auto str = [&code](const char* key) { return I18nExtra::s(code, QLatin1String(key)); };

    // Appearance and skin.
    m_appearanceCard->setTitle(str("appearanceSetting"));
    m_appearanceCard->setTrailing(_skinLabel(m_skin, code));
    const char* const modeKeys[] = {"modeAuto", "modeLight", "modeDark"};
    // Loops over m_modes but indexes kModes and modeKeys, which each have exactly three entries,
    // like m_modes.
    for (int i = 0; i < m_modes.size(); ++i) {
        m_modes[i]->setText(str(modeKeys[i]));
        m_modes[i]->setSelected(kModes[i] == m_mode);
    }
    m_skinHeading->setText(str("skinSetting"));
    for (SkinCard* card : std::as_const(m_skinCards)) {
        card->setText(_skinLabel(card->skin(), code));
        card->setSelected(card->skin() == m_skin);
        card->update();
    }

    // Interface language.
    m_languageCard->setTitle(str("languageSetting"));
    m_languageCard->setTrailing(QStringLiteral("30"));
    // When following the system locale, the subtitle is the localized "followSystem" text;
    // otherwise it is the locale's app name, " · " and its code.
    m_languageRow->setContent(ReaderTheme::flagText(loc.flag), loc.nativeName,
                              s._followSystemLocale ? str("followSystem")
                                                    : loc.appName + QStringLiteral(" · ") + loc.code);

    // Read-aloud voice.
    m_voiceCard->setTitle(str("ttsVoiceSetting"));
    m_voiceCard->setTrailing(QStringLiteral("Neural"));
    // Captions switch between Chinese and other languages. If the state holds a dialect code not
    // in kDialects, no segment is selected.
    for (int i = 0; i < m_dialects.size(); ++i) {
        const Dialect& d = kDialects[i];
        m_dialects[i]->setCaption(QString::fromUtf16(zh ? d.zhCaption : d.caption));
        m_dialects[i]->setSelected(s._ttsDialect == QString::fromUtf16(d.code));
    }
    // The voice box always shows the interface language's voice, whichever dialect is selected.
    const VoiceInfo voice = I18nExtra::voiceInfoFor(code);
    m_voiceName->setText(voice.name);
    m_voiceId->setText(voice.voiceId);
    m_preview->setText(zh ? QStringLiteral("试听") : QStringLiteral("Preview"));
    m_preview->setToolTip(voice.sample);
    // When no error is set, the label is emptied and hidden.
    m_previewError->setText(s._voicePreviewError.value_or(QString()));
    m_previewError->setVisible(s._voicePreviewError.has_value());
    m_directoryToggle->setText(zh ? QStringLiteral("全部 30 语种 Neural 女声音色")
                                  : QStringLiteral("All 30 Neural Voices Directory"));
    // Styling 33 rows is not free: only when the theme or the language changed.
    const QList<VoiceInfo>& voices = I18nExtra::voiceDirectory();
    // Indexes voices by row position, so the rows must line up with voiceDirectory(); the row
    // whose code equals the interface language is bold and in the accent color.
    for (int i = 0; restyled && i < m_directoryNames.size(); ++i) {
        const bool own = voices[i].code == code;
        m_directoryNames[i]->setFont(m_theme.ui(13, own ? QFont::Bold : QFont::DemiBold));
        styleLabel(m_directoryNames[i], own ? m_theme.pal.accent : m_theme.pal.ink);
    }

    // Cloud corpus.
    const QString n = QString::number(s._poems.size());
    m_corpusCard->setTitle(zh ? QStringLiteral("云端诗词库（热更新）")
                              : QStringLiteral("Cloud Poetry Corpus (OTA)"));
    m_corpusCard->setTrailing(n);
    m_corpusCount->setText(zh ? QStringLiteral("当前已加载 ") + n + QStringLiteral(" 篇典藏诗词")
                              : n + QStringLiteral(" classical poems loaded"));
    m_corpusVersion->setText(zh ? QStringLiteral("版本: ") + s._corpusVersion +
                                      QStringLiteral(" · 新增诗词自动同步，无需更新客户端")
                                : QStringLiteral("Version: ") + s._corpusVersion +
                                      QStringLiteral(" · New poems sync automatically"));
    m_corpusCheck->setText(zh ? QStringLiteral("检查新诗词") : QStringLiteral("Check Updates"));
    // While a check runs, the button shows busy and is disabled, so a second click cannot start
    // another check.
    m_corpusCheck->setBusy(s._corpusChecking);
    m_corpusCheck->setEnabled(!s._corpusChecking);
    m_corpusStatus->setText(s._corpusStatus.value_or(QString()));
    m_corpusStatus->setVisible(s._corpusStatus.has_value());
    // Emitted last, after all texts and styles are set, so listeners such as the autostart group
    // read the final theme.
    Q_EMIT redrawn();
}

} // namespace velmo

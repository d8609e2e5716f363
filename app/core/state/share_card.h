#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/models/poem_notes_result.h"
#include "app/core/theme/app_themes.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmo {

// ---- Colour schemes of the poster (declaration order is the chip order) ----

enum class ShareCardTemplate { riceInk, songCeladon, cinnabarSeal, obsidianGold, swissMinimal };
inline constexpr int kShareTemplateCount = 5;
inline constexpr ShareCardTemplate kShareTemplates[] = {
    ShareCardTemplate::riceInk, ShareCardTemplate::songCeladon, ShareCardTemplate::cinnabarSeal,
    ShareCardTemplate::obsidianGold, ShareCardTemplate::swissMinimal};

struct ShareTemplateColors {
    QColor background;
    QColor panel;
    QColor ink;
    QColor muted;
    QColor accent;
};

const ShareTemplateColors& templateColors(ShareCardTemplate t);
// "riceInk" … as typed on the command line.
QString templateName(ShareCardTemplate t);
std::optional<ShareCardTemplate> templateFromName(const QString& name);
// "t0" … "t4".
QString templateLabelKey(ShareCardTemplate t);
// The template's name in the share texts of the locale.
QString templateLabelFor(ShareCardTemplate t, const QString& localeCode);
ShareCardTemplate templateForSkin(VelmoSkin skin);
QString templateLogoAsset(ShareCardTemplate t);

// ---- Poster shapes ----

enum class SharePlatformPreset { xFacebook, xiaohongshuWechat, tiktokDouyin };
inline constexpr SharePlatformPreset kSharePresets[] = {SharePlatformPreset::xFacebook,
                                                        SharePlatformPreset::xiaohongshuWechat,
                                                        SharePlatformPreset::tiktokDouyin};

// The enumeration name, as used in file names.
QString presetName(SharePlatformPreset p);
// "16:9", "3:4", "9:16".
QString presetShortLabel(SharePlatformPreset p);
std::optional<SharePlatformPreset> presetFromShortLabel(const QString& label);
// Width divided by height.
double presetAspect(SharePlatformPreset p);
QString presetLabelFor(SharePlatformPreset p, const QString& localeCode, bool compact);

// ---- Texts, links and rules ----

// The dialog's own strings: the locale's row, else the "en" row, else the key.
QString shareI18n(const QString& localeCode, const QString& key);

// More than 8 lines, or 97 UTF-16 code units or more in all.
bool isLongPoemLines(const QStringList& lines);

// A translation over the limit (360 for a long poem, else 150) becomes its
// first limit − 2 code units, trimmed, plus "…"; the cut never splits a
// surrogate pair.
QString cutShareTranslation(const QString& text, bool longPoem);

// One path segment percent-encoded (UTF-8); ASCII letters, digits and
// - . _ ~ stay as they are.
QString encodePathSegment(const QString& segment);
// base + "/" + locale slug + "/poems/" + poem slug + "/".
QString shareUrlFor(const QString& baseUrl, const QString& localeSlug, const QString& poemSlug);
// display host + "/" + locale slug + "/poems/" + poem slug (no scheme, no closing slash).
QString displayShortUrlFor(const QString& displayHost, const QString& localeSlug, const QString& poemSlug);

// The pixel ratio a poster of this logical height is rendered at.
double exportPixelRatio(double logicalHeight);
// A slug that is safe as part of a file name; anything outside
// [A-Za-z0-9_-] gives a stand-in derived from the slug.
QString safeFileSlug(const QString& slug);
// "Velmo_<poem>_<locale>_<form>.png"
QString shareFileName(const QString& poemSlug, const QString& localeSlug, bool longPoem,
                      SharePlatformPreset preset);
// "<title> · <appName> (<url>)"
QString shareTextFor(const QString& title, const QString& appName, const QString& url);
QString copiedMessage(const QString& localeCode, const QString& url);
QString exportErrorMessage(const QString& error);

// The texts the card shows, worked out afresh on every build.
struct ShareCardTexts {
    QString title;
    QString author;
    QString theme;
    QString emotion;
    QString translation; // already cut
    QStringList lines;
};

ShareCardTexts shareCardTexts(const Poem& poem, const LocaleItem& locale,
                              const std::optional<PoemNotesResult>& notes);

// One character of a poster line with what is printed above and below it
// (empty when hidden or unknown).
struct PosterCell {
    QString character;
    QString reading;
    QString code;
};
using PosterLine = QList<PosterCell>;

// What the opener hands the dialog; fixed for the dialog's life.
struct ShareCardInputs {
    Poem poem;
    LocaleItem locale;
    CharLexicon lexicon;
    VelmoSkin skin = VelmoSkin::ricePaper;
    bool showPhonetic = true;
    bool showCangjie = false;
    bool useQuick = false;
    // The notes cache (poem slug, locale code); the app's notes service when unset.
    std::function<std::optional<PoemNotesResult>(const QString&, const QString&)> cachedNotes;
};

// The dialog's state: choices, status line and copied flag. Each operation
// emits one changed().
class ShareCardDialogState : public QObject {
    Q_OBJECT
public:
    explicit ShareCardDialogState(ShareCardInputs inputs, QObject* parent = nullptr);

    const ShareCardInputs& inputs() const { return m_in; }

    SharePlatformPreset preset() const { return m_preset; }
    ShareCardTemplate cardTemplate() const { return m_template; }
    bool showPhonetic() const { return _showPhonetic; }
    bool showCangjie() const { return _showCangjie; }
    const std::optional<QString>& status() const { return m_status; }
    bool copied() const { return m_copied; }

    // Choosing a preset also clears the status line; the other choices keep it.
    void selectPreset(SharePlatformPreset p);
    void selectTemplate(ShareCardTemplate t);
    void setShowPhonetic(bool on);
    void setShowCangjie(bool on);
    void setStatus(std::optional<QString> text);
    void setCopied(bool on);

    bool _isLongPoem() const;
    QString _shareUrl() const;
    QString _displayShortUrl() const;
    ShareCardTexts cardTexts() const;
    // The one place that decides the reading printed above a character. line
    // and offset say where it stands in the poem (UTF-16 offset in its line),
    // for readings that depend on the words around it.
    QString _phoneticFor(const CharAnnotation& annotation, int line, int offset) const;
    // Cangjie, or the quick code when the opener asked for it.
    QString codeFor(const CharAnnotation& annotation) const;
    // The lines cut into user-perceived characters with their readings and codes.
    QList<PosterLine> posterLines(const QStringList& lines) const;
    QString fileName() const;
    QString shareText() const;

    bool _showPhonetic;
    bool _showCangjie;

Q_SIGNALS:
    void changed();

private:
    ShareCardInputs m_in;
    SharePlatformPreset m_preset = SharePlatformPreset::xiaohongshuWechat;
    ShareCardTemplate m_template;
    std::optional<QString> m_status;
    bool m_copied = false;
};

} // namespace velmo

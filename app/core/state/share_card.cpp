/*
 * Supplies the share-card dialog with its localized strings, colour templates, platform presets,
 * card texts, links and file names, and holds the dialog's own state. ShareI18n looks strings up
 * by locale code and falls back to English, then to the key. Templates and presets map through
 * switches to names, labels, colours, logos and aspects. shareCardTexts lays cached poem notes
 * over the poem's own texts for the locale. ShareCardDialogState keeps the inputs, the chosen
 * template and preset, the two toggles, a status and a copied flag. Each of its setters emits
 * changed(), and it derives poster lines, the file name and the share text from that state.
 */
#include "app/core/state/share_card.h"

#include "app/core/models/readings_in_context.h"
#include "app/core/services/i18n_extra.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/services/service_settings.h"
#include "app/core/utils/text_utils.h"

#include <QCryptographicHash>
#include <QHash>
#include <array>

namespace velmo {

namespace {

// The dialog's string table: one row per locale code, nine keys.
struct ShareI18n {
    // The position of a key is the column of its value in every row. t0 to t4 are the template
    // labels that templateLabelKey produces.
    static constexpr std::array<const char16_t*, 9> keys{u"copy", u"copied", u"save", u"scan", u"t0",
                                                         u"t1",   u"t2",     u"t3",   u"t4"};
    struct Row {
        const char16_t* code;
        std::array<const char16_t*, 9> values;
    };
    // rows ends in a row whose code is null, and rowFor stops there.
    static const Row rows[];

    static const Row* rowFor(const QString& code) {
        // Codes must match exactly, so "zh" or "en-US" finds no row.
        for (const Row* r = rows; r->code; ++r)
            if (code == QStringView(r->code))
                return r;
        return nullptr;
    }
    static std::optional<QString> lookup(const QString& code, const QString& key) {
        const Row* row = rowFor(code);
        if (!row)
            return std::nullopt;
        for (size_t i = 0; i < keys.size(); ++i)
            if (key == QStringView(keys[i]))
                return QString::fromUtf16(row->values[i]);
        return std::nullopt;
    }
    // A missing locale or a missing key in that row falls back to the English row, then to the key
    // itself, so an unknown key shows as its own name.
    static QString t(const QString& code, const QString& key) {
        if (auto v = lookup(code, key))
            return *v;
        if (auto v = lookup(QStringLiteral("en"), key))
            return *v;
        return key;
    }
};

// Each row lists its values in the order of keys. Adding a key means extending the array size and
// every row.
const ShareI18n::Row ShareI18n::rows[] = {
    {u"zh-CN",
     {u"复制链接", u"已复制", u"保存 / 分享图片", u"扫码聆听朗读与 30 语种赏析", u"宣纸水墨", u"宋瓷青绿",
      u"朱砂印章", u"暗夜流金", u"极简现代"}},
    {u"zh-TW",
     {u"複製連結", u"已複製", u"儲存 / 分享圖片", u"掃碼聆聽朗讀與 30 語種賞析", u"宣紙水墨", u"宋瓷青綠",
      u"硃砂印章", u"暗夜流金", u"極簡現代"}},
    {u"zh-HK",
     {u"複製連結", u"已複製", u"儲存 / 分享圖片", u"掃碼聆聽朗讀與 30 語種賞析", u"宣紙水墨", u"宋瓷青綠",
      u"硃砂印章", u"暗夜流金", u"極簡現代"}},
    {u"ja",
     {u"リンクをコピー", u"コピー済み", u"画像を保存・共有", u"QRで朗読と30言語の解説を聴く", u"宣紙水墨",
      u"宋磁青緑", u"朱砂印章", u"暗夜流金", u"ミニマル"}},
    {u"ko",
     {u"링크 복사", u"복사됨", u"이미지 저장 · 공유", u"QR로 낭독 및 30개 언어 해설 듣기", u"선지 수묵",
      u"송자 청록", u"주사 인장", u"암야 유금", u"미니멀"}},
    {u"vi",
     {u"Sao chép liên kết", u"Đã sao chép", u"Lưu / Chia sẻ ảnh", u"Quét mã để nghe đọc & 30 ngôn ngữ",
      u"Giấy Tuyên", u"Men Ngọc", u"Ấn Chu Sa", u"Đêm Vàng", u"Tối giản"}},
    {u"fr",
     {u"Copier le lien", u"Copié", u"Enregistrer / Partager", u"Scannez pour écouter en 30 langues",
      u"Encre & Papier", u"Céladon Song", u"Sceau Cinabre", u"Nuit Dorée", u"Minimal"}},
    {u"de",
     {u"Link kopieren", u"Kopiert", u"Bild speichern / teilen", u"Scannen zum Hören in 30 Sprachen",
      u"Reispapier", u"Seladon", u"Zinnober", u"Nachtgold", u"Minimal"}},
    {u"es",
     {u"Copiar enlace", u"Copiado", u"Guardar / Compartir", u"Escanea para escuchar en 30 idiomas",
      u"Tinta Arroz", u"Celadón", u"Sello Cinabrio", u"Oro Nocturno", u"Minimalista"}},
    {u"pt",
     {u"Copiar link", u"Copiado", u"Salvar / Compartilhar", u"Escaneie para ouvir em 30 idiomas",
      u"Papel Arroz", u"Celadon", u"Selo Cinábrio", u"Noite Dourada", u"Minimal"}},
    {u"it",
     {u"Copia link", u"Copiato", u"Salva / Condividi", u"Scansiona per ascoltare in 30 lingue", u"Carta Riso",
      u"Celadon", u"Sigillo Rosso", u"Oro Notte", u"Minimal"}},
    {u"ru",
     {u"Копировать", u"Скопировано", u"Сохранить / Поделиться", u"Сканируйте для чтения на 30 языках",
      u"Тушь", u"Селадон", u"Киноварь", u"Ночное золото", u"Минимал"}},
    {u"uk",
     {u"Копіювати", u"Скопійовано", u"Зберегти / Поділитися", u"Скануйте для читання 30 мовами", u"Туш",
      u"Селадон", u"Кіновар", u"Нічне золото", u"Мінімал"}},
    {u"ar",
     {u"نسخ الرابط", u"تم النسخ", u"حفظ / مشاركة الصورة", u"امسح للاستماع بـ 30 لغة", u"حبر وورق", u"سيلادون",
      u"ختم قرمزي", u"ذهب ليلي", u"بسيط"}},
    {u"th",
     {u"คัดลอกลิงก์", u"คัดลอกแล้ว", u"บันทึก / แชร์ภาพ", u"สแกนเพื่อฟังและอ่าน 30 ภาษา", u"หมึกกระดาษ", u"ศิลาดล",
      u"ตราชาด", u"ทองราตรี", u"มินิมอล"}},
    {u"ms",
     {u"Salin Pautan", u"Disalin", u"Simpan / Kongsi Imej", u"Imbas untuk mendengar dalam 30 bahasa",
      u"Kertas Dakwat", u"Seladon", u"Cop Merah", u"Emas Malam", u"Minimalis"}},
    {u"id",
     {u"Salin Tautan", u"Disalin", u"Simpan / Bagikan", u"Pindai untuk mendengar dalam 30 bahasa",
      u"Kertas Tinta", u"Seladon", u"Cap Merah", u"Emas Malam", u"Minimalis"}},
    {u"nl",
     {u"Link kopiëren", u"Gekopieerd", u"Opslaan / Delen", u"Scan om te luisteren in 30 talen",
      u"Rijstpapier", u"Celadon", u"Zegelrood", u"Nachtgoud", u"Minimaal"}},
    {u"pl",
     {u"Kopiuj link", u"Skopiowano", u"Zapisz / Udostępnij", u"Zeskanuj, aby słuchać w 30 językach",
      u"Tusz i papier", u"Seladon", u"Pieczęć", u"Nocne złoto", u"Minimal"}},
    {u"tr",
     {u"Bağlantıyı Kopyala", u"Kopyalandı", u"Kaydet / Paylaş", u"30 dilde dinlemek için tarayın",
      u"Mürekkep", u"Seladon", u"Kırmızı Mühür", u"Gece Altını", u"Minimal"}},
    {u"sv",
     {u"Kopiera länk", u"Kopierad", u"Spara / Dela bild", u"Skanna för att lyssna på 30 språk", u"Rispapper",
      u"Celadon", u"Sigillröd", u"Nattguld", u"Minimal"}},
    {u"el",
     {u"Αντιγραφή", u"Αντιγράφηκε", u"Αποθήκευση / Κοινοποίηση", u"Σαρώστε για ακρόαση σε 30 γλώσσες",
      u"Μελάνι", u"Σελαδόν", u"Σφραγίδα", u"Χρυσό Νύχτας", u"Μίνιμαλ"}},
    {u"cs",
     {u"Kopírovat odkaz", u"Zkopírováno", u"Uložit / Sdílet", u"Naskenujte pro poslech ve 30 jazycích",
      u"Rýžový papír", u"Seladon", u"Pečeť", u"Noční zlato", u"Minimal"}},
    {u"hi",
     {u"लिंक कॉपी करें", u"कॉपी किया गया", u"चित्र सहेजें / साझा करें", u"30 भाषाओं में सुनने के लिए स्कैन करें", u"स्याही कागज़",
      u"सेलाडॉन", u"सिंदूरी मुहर", u"रात्रि स्वर्ण", u"मिनिमल"}},
    {u"bn",
     {u"লিংক কপি", u"কপি হয়েছে", u"ছবি সংরক্ষণ / শেয়ার", u"৩০ ভাষায় শুনতে স্ক্যান করুন", u"কালি ও কাগজ", u"সেলাডন",
      u"লাল সিল", u"রাতের সোনা", u"মিনিমাল"}},
    {u"fa",
     {u"کپی پیوند", u"کپی شد", u"ذخیره / اشتراک تصویر", u"برای شنیدن به ۳۰ زبان اسکن کنید", u"کاغذ و جوهر",
      u"سلادون", u"مهر سرخ", u"طلای شب", u"مینیمال"}},
    {u"he",
     {u"העתק קישור", u"הועתק", u"שמור / שתף תמונה", u"סרקו להאזנה ב-30 שפות", u"דיו ונייר", u"סלדון",
      u"חותם אדום", u"זהב לילה", u"מינימל"}},
    {u"my",
     {u"လင့်ခ်ကူးယူရန်", u"ကူးယူပြီး", u"ပုံသိမ်း / မျှဝေရန်", u"ဘာသာစကား ၃၀ ဖြင့် နားဆင်ရန် စကန်ဖတ်ပါ", u"မင်နှင့်စက္ကူ", u"ကျောက်စိမ်း",
      u"တံဆိပ်နီ", u"ညရွှေရောင်", u"ရိုးရှင်း"}},
    {u"tl",
     {u"Kopyahin ang Link", u"Nakopya", u"I-save / Ibahagi", u"I-scan upang makinig sa 30 wika",
      u"Papel at Tinta", u"Seladon", u"Selyong Pula", u"Gintong Gabi", u"Minimal"}},
    {u"en",
     {u"Copy Link", u"Copied", u"Save / Share PNG", u"Scan to listen & read in 30 languages", u"Rice Ink",
      u"Song Celadon", u"Cinnabar Seal", u"Obsidian Gold", u"Minimal Ivory"}},
    {nullptr, {}},
};

// zh-CN, zh-TW and zh-HK all count as Chinese here.
bool startsZh(const QString& code) {
    return code.startsWith(QLatin1String("zh"));
}

} // namespace

// ---- templates ----

const ShareTemplateColors& templateColors(ShareCardTemplate t) {
    // One entry per template, indexed by the template's numeric value, so the order must follow
    // the enum and t must stay below kShareTemplateCount.
    static const ShareTemplateColors colors[kShareTemplateCount] = {
        {QColor::fromRgba(0xFFF9F5EC), QColor::fromRgba(0xFFF1E9DA), QColor::fromRgba(0xFF1E1C1A),
         QColor::fromRgba(0xFF6E655B), QColor::fromRgba(0xFFB83B2A)},
        {QColor::fromRgba(0xFF163F3D), QColor::fromRgba(0xFF1F524F), QColor::fromRgba(0xFFF4F1EA),
         QColor::fromRgba(0xCCF4F1EA), QColor::fromRgba(0xFFE2BE78)},
        {QColor::fromRgba(0xFFFAF0E8), QColor::fromRgba(0xFFF3E2D5), QColor::fromRgba(0xFF2B1815),
         QColor::fromRgba(0xFF7D534B), QColor::fromRgba(0xFFC03221)},
        {QColor::fromRgba(0xFF12151A), QColor::fromRgba(0xFF1C212A), QColor::fromRgba(0xFFF3EFE6),
         QColor::fromRgba(0xB8F3EFE6), QColor::fromRgba(0xFFD9B26F)},
        {QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFF5F6F8), QColor::fromRgba(0xFF111315),
         QColor::fromRgba(0xFF5F6B76), QColor::fromRgba(0xFF2B6560)},
    };
    return colors[static_cast<int>(t)];
}

QString templateName(ShareCardTemplate t) {
    // swissMinimal, and any value that no case names, gives "swissMinimal".
    switch (t) {
    case ShareCardTemplate::riceInk:
        return QStringLiteral("riceInk");
    case ShareCardTemplate::songCeladon:
        return QStringLiteral("songCeladon");
    case ShareCardTemplate::cinnabarSeal:
        return QStringLiteral("cinnabarSeal");
    case ShareCardTemplate::obsidianGold:
        return QStringLiteral("obsidianGold");
    case ShareCardTemplate::swissMinimal:
        break;
    }
    return QStringLiteral("swissMinimal");
}

std::optional<ShareCardTemplate> templateFromName(const QString& name) {
    // Reverse lookup by trying each template's name in turn. An unknown name gives nullopt.
    for (ShareCardTemplate t : kShareTemplates)
        if (templateName(t) == name)
            return t;
    return std::nullopt;
}

QString templateLabelKey(ShareCardTemplate t) {
    // Template value 2 gives "t2", which ShareI18n maps to its label column of that name.
    return QLatin1Char('t') + QString::number(static_cast<int>(t));
}

QString templateLabelFor(ShareCardTemplate t, const QString& localeCode) {
    return shareI18n(localeCode, templateLabelKey(t));
}

ShareCardTemplate templateForSkin(VelmoSkin skin) {
    // vintageBrown, and any skin that no case names, maps to cinnabarSeal.
    switch (skin) {
    case VelmoSkin::ricePaper:
        return ShareCardTemplate::riceInk;
    case VelmoSkin::minimalStudy:
        return ShareCardTemplate::swissMinimal;
    case VelmoSkin::celadonScroll:
        return ShareCardTemplate::songCeladon;
    case VelmoSkin::inkAsh:
        return ShareCardTemplate::obsidianGold;
    case VelmoSkin::vintageBrown:
        break;
    }
    return ShareCardTemplate::cinnabarSeal;
}

QString templateLogoAsset(ShareCardTemplate t) {
    // riceInk and cinnabarSeal share the rice-paper logo.
    switch (t) {
    case ShareCardTemplate::songCeladon:
        return QStringLiteral("assets/brand/velmo_logo_celadonScroll.webp");
    case ShareCardTemplate::obsidianGold:
        return QStringLiteral("assets/brand/velmo_logo_inkAsh.webp");
    case ShareCardTemplate::swissMinimal:
        return QStringLiteral("assets/brand/velmo_logo_minimalStudy.webp");
    case ShareCardTemplate::riceInk:
    case ShareCardTemplate::cinnabarSeal:
        break;
    }
    return QStringLiteral("assets/brand/velmo_logo_ricePaper.webp");
}

// ---- presets ----

QString presetName(SharePlatformPreset p) {
    switch (p) {
    case SharePlatformPreset::xFacebook:
        return QStringLiteral("xFacebook");
    case SharePlatformPreset::xiaohongshuWechat:
        return QStringLiteral("xiaohongshuWechat");
    case SharePlatformPreset::tiktokDouyin:
        break;
    }
    return QStringLiteral("tiktokDouyin");
}

QString presetShortLabel(SharePlatformPreset p) {
    switch (p) {
    case SharePlatformPreset::xFacebook:
        return QStringLiteral("16:9");
    case SharePlatformPreset::xiaohongshuWechat:
        return QStringLiteral("3:4");
    case SharePlatformPreset::tiktokDouyin:
        break;
    }
    return QStringLiteral("9:16");
}

std::optional<SharePlatformPreset> presetFromShortLabel(const QString& label) {
    for (SharePlatformPreset p : kSharePresets)
        if (presetShortLabel(p) == label)
            return p;
    return std::nullopt;
}

double presetAspect(SharePlatformPreset p) {
    // Width over height: 16:9 is about 1.78, 3:4 is 0.75, 9:16 is 0.5625.
    switch (p) {
    case SharePlatformPreset::xFacebook:
        return 16.0 / 9.0;
    case SharePlatformPreset::xiaohongshuWechat:
        return 0.75;
    case SharePlatformPreset::tiktokDouyin:
        break;
    }
    return 0.5625;
}

QString presetLabelFor(SharePlatformPreset p, const QString& localeCode, bool compact) {
    // Compact labels are the bare ratios. Full labels add a word only for 3:4 and 9:16, in Chinese
    // for zh locales and in English otherwise.
    if (compact)
        return presetShortLabel(p);
    const bool zh = startsZh(localeCode);
    switch (p) {
    case SharePlatformPreset::xFacebook:
        return QStringLiteral("16:9");
    case SharePlatformPreset::xiaohongshuWechat:
        return zh ? QStringLiteral("3:4 竖卡") : QStringLiteral("3:4 Card");
    case SharePlatformPreset::tiktokDouyin:
        break;
    }
    return zh ? QStringLiteral("9:16 竖屏") : QStringLiteral("9:16 Story");
}

// ---- texts and rules ----

QString shareI18n(const QString& localeCode, const QString& key) {
    return ShareI18n::t(localeCode, key);
}

bool isLongPoemLines(const QStringList& lines) {
    // Long means more than 8 lines or at least 97 UTF-16 units in all. 8 lines of 12 units (96)
    // stay short; one more unit makes the poem long.
    if (lines.size() > 8)
        return true;
    qsizetype units = 0;
    for (const QString& line : lines)
        units += line.size();
    return units >= 97;
}

QString cutShareTranslation(const QString& text, bool longPoem) {
    // Limits count UTF-16 units. Cutting at limit − 2 and adding "…" keeps the result under the
    // limit: a 200-unit text on a short poem becomes its first 148 units, trimmed, plus "…".
    const qsizetype limit = longPoem ? 360 : 150;
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit - 2;
    // Cutting between the halves of a surrogate pair would leave a broken character.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut).trimmed() + QStringLiteral("…");
}

QString encodePathSegment(const QString& segment) {
    // "." and ".." would be folded away as path steps; escaped they stay a name.
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        return QString(segment).replace(QLatin1Char('.'), QStringLiteral("%2E"));
    // Percent-encoding the UTF-8 bytes escapes "/" and other reserved characters, so a slug cannot
    // add path levels.
    return QString::fromLatin1(segment.toUtf8().toPercentEncoding());
}

QString shareUrlFor(const QString& baseUrl, const QString& localeSlug, const QString& poemSlug) {
    // The full link ends in "/", while the display form below omits it.
    return baseUrl + QLatin1Char('/') + encodePathSegment(localeSlug) + QStringLiteral("/poems/") +
           encodePathSegment(poemSlug) + QLatin1Char('/');
}

QString displayShortUrlFor(const QString& displayHost, const QString& localeSlug, const QString& poemSlug) {
    return displayHost + QLatin1Char('/') + encodePathSegment(localeSlug) + QStringLiteral("/poems/") +
           encodePathSegment(poemSlug);
}

double exportPixelRatio(double h) {
    // A non-positive height gets 3. When 3h exceeds 10000, the ratio is 10000/h bounded to
    // 1.2..2.5: h 4000 gives 2.5, h 5000 gives 2, h 10000 gives 1.2. Otherwise a height above 1200
    // gets 2 and anything smaller gets 3.
    if (h <= 0)
        return 3;
    if (3 * h > 10000)
        return qBound(1.2, 10000 / h, 2.5);
    return h > 1200 ? 2 : 3;
}

QString safeFileSlug(const QString& slug) {
    // A safe slug is non-empty and holds only ASCII letters, digits, "-" and "_".
    bool safe = !slug.isEmpty();
    for (QChar c : slug) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        u == '-' || u == '_';
        safe = safe && ok;
    }
    if (safe)
        return slug;
    // A stable stand-in: the same slug always gives the same file, so a new
    // export still replaces the earlier one.
    const QByteArray hash =
        QCryptographicHash::hash(slug.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("poem-") + QString::fromLatin1(hash);
}

QString shareFileName(const QString& poemSlug, const QString& localeSlug, bool longPoem,
                      SharePlatformPreset preset) {
    // Long poems end in "scroll" whatever the preset, as in Velmo_<poem>_<locale>_scroll.png.
    return QStringLiteral("Velmo_") + safeFileSlug(poemSlug) + QLatin1Char('_') + safeFileSlug(localeSlug) +
           QLatin1Char('_') + (longPoem ? QStringLiteral("scroll") : presetName(preset)) +
           QStringLiteral(".png");
}

QString shareTextFor(const QString& title, const QString& appName, const QString& url) {
    return title + QStringLiteral(" · ") + appName + QStringLiteral(" (") + url + QLatin1Char(')');
}

QString copiedMessage(const QString& localeCode, const QString& url) {
    return (startsZh(localeCode) ? QStringLiteral("✓ 已复制链接：") : QStringLiteral("✓ Copied: ")) + url;
}

QString exportErrorMessage(const QString& error) {
    return QStringLiteral("Export error: ") + error;
}

ShareCardTexts shareCardTexts(const Poem& poem, const LocaleItem& locale,
                              const std::optional<PoemNotesResult>& notes) {
    const QString& code = locale.code;
    ShareCardTexts t;
    t.lines = poem.linesFor(locale);
    const bool longPoem = isLongPoemLines(t.lines);
    // A pointer to member lets one helper read any note field. Without notes it gives an empty
    // string, which sends each field to the poem's own text.
    auto noted = [&notes](QString PoemNotesResult::*field) -> QString {
        return notes ? (*notes).*field : QString();
    };

    t.title = poem.titleFor(locale);
    // A non-empty note title replaces the poem title for Chinese locales or when the two are
    // equal. Elsewhere it comes first, with the poem title in parentheses after it.
    if (const QString nt = noted(&PoemNotesResult::title); !nt.isEmpty()) {
        if (startsZh(code) || nt == t.title)
            t.title = nt;
        else
            t.title = nt + QStringLiteral(" (") + t.title + QLatin1Char(')');
    }
    const QString na = noted(&PoemNotesResult::author);
    t.author = na.isEmpty() ? poem.authorFor(locale) : na;
    const QString nth = noted(&PoemNotesResult::theme);
    t.theme = nth.isEmpty() ? I18nExtra::theme(code, poem.theme) : nth;
    const QString ne = noted(&PoemNotesResult::emotion);
    t.emotion = ne.isEmpty() ? I18nExtra::emotion(code, poem.emotion) : ne;
    const QString ntr = noted(&PoemNotesResult::translation);
    // The length limit depends on the locale's lines, the same test that _isLongPoem makes.
    t.translation = cutShareTranslation(ntr.isEmpty() ? poem.translationFor(locale) : ntr, longPoem);
    return t;
}

// ---- dialog state ----

ShareCardDialogState::ShareCardDialogState(ShareCardInputs inputs, QObject* parent)
    : QObject(parent), _showPhonetic(inputs.showPhonetic),
      _showCangjie(inputs.showCangjie || inputs.locale.defaultCangjie), m_in(std::move(inputs)),
      m_template(templateForSkin(m_in.skin)) {
    // Without an injected lookup, notes come synchronously from the PoemNotesService cache.
    if (!m_in.cachedNotes)
        m_in.cachedNotes = [](const QString& slug, const QString& code) {
            return PoemNotesService::instance().getCachedSync(slug, code);
        };
}

void ShareCardDialogState::selectPreset(SharePlatformPreset p) {
    m_preset = p;
    // Choosing a preset also clears any status message.
    m_status.reset();
    Q_EMIT changed();
}

void ShareCardDialogState::selectTemplate(ShareCardTemplate t) {
    m_template = t;
    Q_EMIT changed();
}

void ShareCardDialogState::setShowPhonetic(bool on) {
    _showPhonetic = on;
    Q_EMIT changed();
}

void ShareCardDialogState::setShowCangjie(bool on) {
    _showCangjie = on;
    Q_EMIT changed();
}

void ShareCardDialogState::setStatus(std::optional<QString> text) {
    m_status = std::move(text);
    Q_EMIT changed();
}

void ShareCardDialogState::setCopied(bool on) {
    m_copied = on;
    Q_EMIT changed();
}

bool ShareCardDialogState::_isLongPoem() const {
    // Recomputed on each call from the locale's lines.
    return isLongPoemLines(m_in.poem.linesFor(m_in.locale));
}

QString ShareCardDialogState::_shareUrl() const {
    // The base URL is read from ServiceSettings on each call.
    return shareUrlFor(ServiceSettings::baseUrl(), m_in.locale.slug, m_in.poem.slug);
}

QString ShareCardDialogState::_displayShortUrl() const {
    return displayShortUrlFor(ServiceSettings::displayHost(), m_in.locale.slug, m_in.poem.slug);
}

ShareCardTexts ShareCardDialogState::cardTexts() const {
    // Notes are looked up on every call rather than stored.
    return shareCardTexts(m_in.poem, m_in.locale, m_in.cachedNotes(m_in.poem.slug, m_in.locale.code));
}

QString ShareCardDialogState::_phoneticFor(const CharAnnotation& annotation, [[maybe_unused]] int line,
                                           [[maybe_unused]] int offset) const {
    // line and offset do not affect the result. The reading follows the locale's defaultPhonetic,
    // with pinyin as the fallback, the same choice that reader::phoneticFor makes.
    const QString& kind = m_in.locale.defaultPhonetic;
    if (kind == QLatin1String("bopomofo"))
        return annotation.bopomofo;
    if (kind == QLatin1String("jyutping"))
        return annotation.jyutping;
    return annotation.pinyin;
}

QString ShareCardDialogState::codeFor(const CharAnnotation& annotation) const {
    return m_in.useQuick ? annotation.quick : annotation.cangjie;
}

QList<PosterLine> ShareCardDialogState::posterLines(const QStringList& lines) const {
    QList<PosterLine> out;
    out.reserve(lines.size());
    for (int li = 0; li < lines.size(); ++li) {
        PosterLine row;
        int offset = 0;
        int index = 0;
        // offset counts UTF-16 units and index counts graphemes, both restarting at 0 on each
        // line.
        for (const QString& g : graphemes(lines[li])) {
            PosterCell cell{g, {}, {}};
            // The lookup is skipped when neither toggle is on, and cells then keep an empty
            // reading and code.
            if (_showPhonetic || _showCangjie) {
                // The reading the character has in this poem, as on the reading screen.
                const CharAnnotation a = annotationInPoem(m_in.poem, m_in.lexicon, g, li, index);
                if (_showPhonetic)
                    cell.reading = _phoneticFor(a, li, offset);
                if (_showCangjie)
                    cell.code = codeFor(a);
            }
            row << cell;
            offset += int(g.size());
            ++index;
        }
        out << row;
    }
    return out;
}

QString ShareCardDialogState::fileName() const {
    // A long poem changes the file name to its scroll form, whatever preset is chosen.
    return shareFileName(m_in.poem.slug, m_in.locale.slug, _isLongPoem(), m_preset);
}

QString ShareCardDialogState::shareText() const {
    // The result has the form "title · appName (url)" with the full share link.
    return shareTextFor(m_in.poem.titleFor(m_in.locale), m_in.locale.appName, _shareUrl());
}

} // namespace velmo

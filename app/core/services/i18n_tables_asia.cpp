// Main-table texts for Vietnamese, Japanese, Korean, Thai, Malay, Indonesian,
// Burmese, Hindi and Arabic. Each map holds only the key groups its language
// has; the rest falls back to English.

#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {
// Builds a QString from a UTF-8 literal. The keys need this because several of them carry Chinese
// characters, such as era_全部, and every text here is non-ASCII. The helper sits in an anonymous
// namespace, so the helper of the same name in the European table file does not clash with it at
// link time.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Vietnamese map. It is built from an initializer list, so each call returns a new hash. It covers
// every key group: meta, skins and buttons, gloss and scope, filters, nine eras, five phonetic
// systems and seven poem forms. Of the skins it has only the first three, so skin_inkAsh and
// skin_vintageBrown are absent. era_全部 is a key of its own beside scopeAll. That lets the era
// list's all-entry be worded differently from the search scope's, even though both read the same
// here.
StringMap vi() {
    return {
        // transport and meta labels
        {s("readPoem"), s("Đọc cả bài")},
        {s("play"), s("Đọc")},
        {s("pause"), s("Tạm dừng")},
        {s("resume"), s("Tiếp tục")},
        {s("stop"), s("Dừng")},
        {s("dynasty"), s("Thời đại")},
        {s("author"), s("Tác giả")},
        {s("theme"), s("Đề tài")},
        {s("emotion"), s("Cảm xúc")},
        {s("source"), s("Nguồn")},
        {s("scopeAll"), s("Tất cả")},
        {s("era_全部"), s("Tất cả")},
        // skins, layout, count, read buttons
        {s("skin_ricePaper"), s("Giấy Tuyên")},
        {s("skin_minimalStudy"), s("Thư phòng tối giản")},
        {s("skin_celadonScroll"), s("Tranh cuộn thanh lục")},
        {s("vertical"), s("Viết dọc")},
        {s("recite"), s("Học thuộc")},
        {s("poemsCount"), s("bài kinh điển")},
        {s("readChar"), s("Đọc chữ")},
        {s("readWord"), s("Đọc từ")},
        // gloss and search scope
        {s("unihan"), s("Nghĩa")},
        {s("scopeTitle"), s("Tên bài")},
        {s("scopeAuthor"), s("Tác giả")},
        // filters, character hint
        {s("clearFilters"), s("Xóa lọc")},
        {s("charHint"), s("Học từng chữ (chạm vào chữ bất kỳ)")},
        // eras
        {s("era_夏商周"), s("Hạ – Thương – Chu")},
        {s("era_秦汉"), s("Tần – Hán")},
        {s("era_魏晋南北朝"), s("Ngụy Tấn Nam Bắc triều")},
        {s("era_唐五代"), s("Đường – Ngũ Đại")},
        {s("era_宋金"), s("Tống – Kim")},
        {s("era_元"), s("Nguyên")},
        {s("era_明"), s("Minh")},
        {s("era_清"), s("Thanh")},
        {s("era_近现代"), s("Cận hiện đại")},
        // phonetic systems, first poem forms
        {s("pinyin"), s("Bính âm")},
        {s("bopomofo"), s("Chú âm")},
        {s("jyutping"), s("Việt bính")},
        {s("cangjie"), s("Thương Hiệt")},
        {s("quick"), s("Tốc thành")},
        {s("form_唐诗"), s("Thơ Đường")},
        {s("form_宋词"), s("Từ Tống")},
        {s("form_诗经"), s("Kinh Thi")},
        {s("form_楚辞"), s("Sở từ")},
        {s("form_元曲"), s("Nguyên khúc")},
        {s("form_清词"), s("Từ đời Thanh")},
        {s("form_古诗"), s("Thơ cổ thể")},
    };
}

// Japanese map. It has the same groups as the Vietnamese one, plus skin_inkAsh and
// skin_vintageBrown, which gives it five skins. That makes it the only map in this file with all
// five skin keys.
StringMap ja() {
    return {
        {s("readPoem"), s("全文を朗読")},
        {s("play"), s("朗読")},
        {s("pause"), s("一時停止")},
        {s("resume"), s("再開")},
        {s("stop"), s("停止")},
        {s("dynasty"), s("時代")},
        {s("author"), s("作者")},
        {s("theme"), s("題材")},
        {s("emotion"), s("情感")},
        {s("source"), s("出典")},
        {s("scopeAll"), s("すべて")},
        {s("era_全部"), s("すべて")},
        {s("skin_ricePaper"), s("生成りの和紙")},
        {s("skin_minimalStudy"), s("簡素な書斎")},
        {s("skin_celadonScroll"), s("青緑の絵巻")},
        {s("skin_inkAsh"), s("水墨の灰")},
        {s("skin_vintageBrown"), s("古巻の檀色")},
        {s("vertical"), s("縦書き")},
        {s("recite"), s("暗記")},
        {s("poemsCount"), s("篇の名作")},
        {s("readChar"), s("一字を読む")},
        {s("readWord"), s("語句を読む")},
        {s("unihan"), s("字義")},
        {s("scopeTitle"), s("題名のみ")},
        {s("scopeAuthor"), s("作者のみ")},
        {s("clearFilters"), s("絞り込みを解除")},
        {s("charHint"), s("一字ずつ学ぶ（漢字をタップ）")},
        {s("era_夏商周"), s("夏・商・周")},
        {s("era_秦汉"), s("秦・漢")},
        {s("era_魏晋南北朝"), s("魏晋南北朝")},
        {s("era_唐五代"), s("唐・五代")},
        {s("era_宋金"), s("宋・金")},
        {s("era_元"), s("元")},
        {s("era_明"), s("明")},
        {s("era_清"), s("清")},
        {s("era_近现代"), s("近現代")},
        {s("pinyin"), s("ピンイン")},
        {s("bopomofo"), s("注音")},
        {s("jyutping"), s("粤拼")},
        {s("cangjie"), s("倉頡")},
        {s("quick"), s("速成")},
        {s("form_唐诗"), s("唐詩")},
        {s("form_宋词"), s("宋詞")},
        {s("form_诗经"), s("詩経")},
        {s("form_楚辞"), s("楚辞")},
        {s("form_元曲"), s("元曲")},
        {s("form_清词"), s("清詞")},
        {s("form_古诗"), s("古詩")},
    };
}

// Korean map with the same groups and keys as the Vietnamese one, including only three skins.
// poemsCount holds no number and no %1 placeholder, so whatever shows it must place the count
// itself.
StringMap ko() {
    return {
        {s("readPoem"), s("전문 낭독")},
        {s("play"), s("낭독")},
        {s("pause"), s("일시정지")},
        {s("resume"), s("계속")},
        {s("stop"), s("정지")},
        {s("dynasty"), s("시대")},
        {s("author"), s("시인")},
        {s("theme"), s("제재")},
        {s("emotion"), s("정서")},
        {s("source"), s("출처")},
        {s("scopeAll"), s("전체")},
        {s("era_全部"), s("전체")},
        {s("skin_ricePaper"), s("화선지")},
        {s("skin_minimalStudy"), s("단아한 서재")},
        {s("skin_celadonScroll"), s("청록 두루마리")},
        {s("vertical"), s("세로쓰기")},
        {s("recite"), s("암송")},
        {s("poemsCount"), s("편의 명시")},
        {s("readChar"), s("글자 읽기")},
        {s("readWord"), s("낱말 읽기")},
        {s("unihan"), s("뜻풀이")},
        {s("scopeTitle"), s("제목만")},
        {s("scopeAuthor"), s("시인만")},
        {s("clearFilters"), s("필터 해제")},
        {s("charHint"), s("한 글자씩 익히기 (아무 한자나 눌러 보세요)")},
        {s("era_夏商周"), s("하·상·주")},
        {s("era_秦汉"), s("진·한")},
        {s("era_魏晋南北朝"), s("위진남북조")},
        {s("era_唐五代"), s("당·오대")},
        {s("era_宋金"), s("송·금")},
        {s("era_元"), s("원")},
        {s("era_明"), s("명")},
        {s("era_清"), s("청")},
        {s("era_近现代"), s("근현대")},
        {s("pinyin"), s("병음")},
        {s("bopomofo"), s("주음")},
        {s("jyutping"), s("월병")},
        {s("cangjie"), s("창힐")},
        {s("quick"), s("속성")},
        {s("form_唐诗"), s("당시")},
        {s("form_宋词"), s("송사")},
        {s("form_诗经"), s("시경")},
        {s("form_楚辞"), s("초사")},
        {s("form_元曲"), s("원곡")},
        {s("form_清词"), s("청사")},
        {s("form_古诗"), s("고시")},
    };
}

// Arabic map. It ends at charHint, so it has no era keys other than era_全部, no phonetic systems
// and no poem forms. The strings are right-to-left, and they are stored as plain UTF-8 like the
// others.
StringMap ar() {
    return {
        {s("readPoem"), s("قراءة القصيدة")},
        {s("play"), s("تشغيل")},
        {s("pause"), s("إيقاف مؤقت")},
        {s("resume"), s("استئناف")},
        {s("stop"), s("إيقاف")},
        {s("dynasty"), s("الحقبة")},
        {s("author"), s("الشاعر")},
        {s("theme"), s("الموضوع")},
        {s("emotion"), s("المزاج")},
        {s("source"), s("المصدر")},
        {s("scopeAll"), s("الكل")},
        {s("era_全部"), s("الكل")},
        {s("skin_ricePaper"), s("ورق الأرز")},
        {s("skin_minimalStudy"), s("مكتب بسيط")},
        {s("skin_celadonScroll"), s("لفافة السيلادون")},
        {s("vertical"), s("عمودي")},
        {s("recite"), s("استظهار")},
        {s("poemsCount"), s("قصيدة كلاسيكية")},
        {s("readChar"), s("قراءة الحرف")},
        {s("readWord"), s("قراءة الكلمة")},
        {s("unihan"), s("المعنى")},
        {s("scopeTitle"), s("العنوان")},
        {s("scopeAuthor"), s("الشاعر")},
        {s("clearFilters"), s("مسح التصفية")},
        {s("charHint"), s("دراسة الحروف (اضغط على أي حرف صيني)")},
    };
}

// Thai map. It stops after readWord, so unihan, scopeTitle, scopeAuthor, clearFilters, charHint,
// the dated eras, the phonetic systems and the forms are all absent from it.
StringMap th() {
    return {
        {s("readPoem"), s("อ่านทั้งบท")},
        {s("play"), s("อ่านออกเสียง")},
        {s("pause"), s("หยุดชั่วคราว")},
        {s("resume"), s("อ่านต่อ")},
        {s("stop"), s("หยุด")},
        {s("dynasty"), s("ยุคสมัย")},
        {s("author"), s("กวี")},
        {s("theme"), s("หัวข้อ")},
        {s("emotion"), s("อารมณ์")},
        {s("source"), s("แหล่งที่มา")},
        {s("scopeAll"), s("ทั้งหมด")},
        {s("era_全部"), s("ทั้งหมด")},
        {s("skin_ricePaper"), s("กระดาษสา")},
        {s("skin_minimalStudy"), s("ห้องหนังสือเรียบง่าย")},
        {s("skin_celadonScroll"), s("ม้วนภาพศิลาดล")},
        {s("vertical"), s("แนวตั้ง")},
        {s("recite"), s("ท่องจำ")},
        {s("poemsCount"), s("บทกวีคลาสสิก")},
        {s("readChar"), s("อ่านตัวอักษร")},
        {s("readWord"), s("อ่านคำ")},
    };
}

// Malay map with the same twenty keys as the Thai one. Several of its texts differ from the
// Indonesian ones, for example resume is "Sambung" against "Lanjutkan", so the two codes keep
// separate maps.
StringMap ms() {
    return {
        {s("readPoem"), s("Baca Puisi")},
        {s("play"), s("Mainkan")},
        {s("pause"), s("Jeda")},
        {s("resume"), s("Sambung")},
        {s("stop"), s("Henti")},
        {s("dynasty"), s("Zaman")},
        {s("author"), s("Penyair")},
        {s("theme"), s("Tema")},
        {s("emotion"), s("Suasana")},
        {s("source"), s("Sumber")},
        {s("scopeAll"), s("Semua")},
        {s("era_全部"), s("Semua")},
        {s("skin_ricePaper"), s("Kertas Beras")},
        {s("skin_minimalStudy"), s("Bilik Bacaan Minimalis")},
        {s("skin_celadonScroll"), s("Skrol Seladon")},
        {s("vertical"), s("Menegak")},
        {s("recite"), s("Hafalan")},
        {s("poemsCount"), s("Puisi Klasik")},
        {s("readChar"), s("Baca Aksara")},
        {s("readWord"), s("Baca Perkataan")},
    };
}

// Indonesian map with the same twenty keys as the Malay and Thai maps.
StringMap id() {
    return {
        {s("readPoem"), s("Bacakan Puisi")},
        {s("play"), s("Putar")},
        {s("pause"), s("Jeda")},
        {s("resume"), s("Lanjutkan")},
        {s("stop"), s("Berhenti")},
        {s("dynasty"), s("Zaman")},
        {s("author"), s("Penyair")},
        {s("theme"), s("Tema")},
        {s("emotion"), s("Suasana")},
        {s("source"), s("Sumber")},
        {s("scopeAll"), s("Semua")},
        {s("era_全部"), s("Semua")},
        {s("skin_ricePaper"), s("Kertas Beras")},
        {s("skin_minimalStudy"), s("Ruang Baca Minimalis")},
        {s("skin_celadonScroll"), s("Gulungan Seladon")},
        {s("vertical"), s("Vertikal")},
        {s("recite"), s("Hafalan")},
        {s("poemsCount"), s("Puisi Klasik")},
        {s("readChar"), s("Baca Aksara")},
        {s("readWord"), s("Baca Kata")},
    };
}

// Burmese map, also twenty keys, ending at readWord.
StringMap my() {
    return {
        {s("readPoem"), s("ကဗျာတစ်ပုဒ်လုံး ဖတ်ရန်")},
        {s("play"), s("ဖတ်ပြရန်")},
        {s("pause"), s("ခဏရပ်ရန်")},
        {s("resume"), s("ဆက်ဖတ်ရန်")},
        {s("stop"), s("ရပ်ရန်")},
        {s("dynasty"), s("ခေတ်")},
        {s("author"), s("ကဗျာဆရာ")},
        {s("theme"), s("အကြောင်းအရာ")},
        {s("emotion"), s("ခံစားချက်")},
        {s("source"), s("ရင်းမြစ်")},
        {s("scopeAll"), s("အားလုံး")},
        {s("era_全部"), s("အားလုံး")},
        {s("skin_ricePaper"), s("ဆန်စက္ကူ")},
        {s("skin_minimalStudy"), s("ရိုးရှင်းသော စာကြည့်ခန်း")},
        {s("skin_celadonScroll"), s("စိမ်းပြာ ပန်းချီလိပ်")},
        {s("vertical"), s("ဒေါင်လိုက်")},
        {s("recite"), s("အလွတ်ကျက်")},
        {s("poemsCount"), s("ဂန္ထဝင်ကဗျာ")},
        {s("readChar"), s("စာလုံး ဖတ်ရန်")},
        {s("readWord"), s("စကားလုံး ဖတ်ရန်")},
    };
}

// Hindi map, the smallest in this file. It has only the twelve transport and meta keys ending with
// era_全部. Every skin, layout, read-button, gloss, dated-era, phonetic and form key is absent.
StringMap hi() {
    return {
        {s("readPoem"), s("पूरी कविता पढ़ें")},
        {s("play"), s("सुनें")},
        {s("pause"), s("विराम")},
        {s("resume"), s("जारी रखें")},
        {s("stop"), s("रोकें")},
        {s("dynasty"), s("युग")},
        {s("author"), s("कवि")},
        {s("theme"), s("विषय")},
        {s("emotion"), s("भाव")},
        {s("source"), s("स्रोत")},
        {s("scopeAll"), s("सभी")},
        {s("era_全部"), s("सभी")},
    };
}
} // namespace

// Puts one map per code into the table. QHash::insert replaces any map already stored under that
// code rather than merging into it. So this must run before any step that adds keys into existing
// maps, such as addFeedbackTexts. If it ran after, it would wipe those added texts for these nine
// codes.
void addAsianMainMaps(StringTable& table) {
    // The nine codes are distinct keys, so the order of these inserts has no effect on the result,
    // even though it differs from the order given in the header.
    table.insert(QStringLiteral("vi"), vi());
    table.insert(QStringLiteral("ja"), ja());
    table.insert(QStringLiteral("ko"), ko());
    table.insert(QStringLiteral("ar"), ar());
    table.insert(QStringLiteral("th"), th());
    table.insert(QStringLiteral("ms"), ms());
    table.insert(QStringLiteral("id"), id());
    table.insert(QStringLiteral("my"), my());
    table.insert(QStringLiteral("hi"), hi());
}

} // namespace velmo::i18n

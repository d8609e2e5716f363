// Texts of the reading screen's feedback: read-aloud failures, the service
// state in the sidebar footer and an empty search. Merged into the main table.

#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {

// One row per locale with the three reading-screen texts. All of them are converted from UTF-8
// when they are merged in.
struct FeedbackTexts {
    const char* code;
    const char* unreachable; // %1: the service's host and port
    const char* offline;
    const char* noPoems;
};

// clang-format off
const FeedbackTexts kFeedback[] = {
    {"zh-CN", "无法连接朗读服务 %1", "离线", "未找到诗词"},
    {"zh-TW", "無法連線朗讀服務 %1", "離線", "未找到詩詞"},
    {"en", "Read-aloud service unreachable at %1", "offline", "No poems found"},
    {"vi", "Không kết nối được dịch vụ đọc tại %1", "ngoại tuyến", "Không tìm thấy bài thơ"},
    {"ja", "%1 の朗読サービスに接続できません", "オフライン", "詩が見つかりません"},
    {"ko", "%1 의 낭독 서비스에 연결할 수 없습니다", "오프라인", "시를 찾을 수 없습니다"},
    {"th", "ไม่สามารถเชื่อมต่อบริการอ่านออกเสียงที่ %1", "ออฟไลน์", "ไม่พบบทกวี"},
    {"ms", "Perkhidmatan bacaan tidak dapat dicapai di %1", "luar talian", "Tiada puisi ditemui"},
    {"id", "Layanan pembacaan tidak dapat dijangkau di %1", "luring", "Puisi tidak ditemukan"},
    {"my", "%1 ရှိ အသံဖတ်ဝန်ဆောင်မှုကို ဆက်သွယ်၍မရပါ", "အော့ဖ်လိုင်း", "ကဗျာ မတွေ့ပါ"},
    {"hi", "%1 पर पठन सेवा उपलब्ध नहीं है", "ऑफ़लाइन", "कोई कविता नहीं मिली"},
    {"ar", "تعذّر الوصول إلى خدمة القراءة الصوتية على %1", "غير متصل", "لم يُعثر على قصائد"},
    {"es", "Servicio de lectura en voz alta inaccesible en %1", "sin conexión", "No se encontraron poemas"},
    {"fr", "Service de lecture à voix haute injoignable sur %1", "hors ligne", "Aucun poème trouvé"},
    {"de", "Vorlesedienst unter %1 nicht erreichbar", "offline", "Keine Gedichte gefunden"},
    {"ru", "Служба чтения вслух недоступна по адресу %1", "офлайн", "Стихи не найдены"},
    {"pt", "Serviço de leitura em voz alta inacessível em %1", "offline", "Nenhum poema encontrado"},
    {"it", "Servizio di lettura ad alta voce non raggiungibile su %1", "offline", "Nessuna poesia trovata"},
    {"tr", "%1 adresindeki sesli okuma hizmetine ulaşılamıyor", "çevrimdışı", "Şiir bulunamadı"},
    {"nl", "Voorleesdienst op %1 niet bereikbaar", "offline", "Geen gedichten gevonden"},
    {"pl", "Usługa czytania na głos pod adresem %1 jest nieosiągalna", "offline", "Nie znaleziono wierszy"},
};
// clang-format on

} // namespace

// Unlike the main-map adders, this merges. table[code] creates a map for a code not yet present
// and otherwise keeps that map's existing keys, overwriting only ttsUnreachable, serviceOffline
// and noPoemsFound. It must therefore run after addAsianMainMaps and addEuropeanMainMaps, whose
// inserts would otherwise replace these maps. Those two functions add 18 codes, and the 21 rows
// here are those 18 plus zh-CN, zh-TW and en.
void addFeedbackTexts(StringTable& table) {
    for (const FeedbackTexts& f : kFeedback) {
        StringMap& map = table[QString::fromLatin1(f.code)];
        // The %1 is kept in every row, though its position moves; for example, it comes first in
        // the Japanese and Korean rows.
        map.insert(QStringLiteral("ttsUnreachable"), QString::fromUtf8(f.unreachable));
        map.insert(QStringLiteral("serviceOffline"), QString::fromUtf8(f.offline));
        map.insert(QStringLiteral("noPoemsFound"), QString::fromUtf8(f.noPoems));
    }
}

} // namespace velmo::i18n

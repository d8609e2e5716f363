// Texts of the settings page's desktop-widget group: starting the poem-of-the-day
// widget at login. A table of its own; Hong Kong reads Taiwan's.

#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {

struct AutostartTexts {
    // Read with QString::fromLatin1, so a code must stay plain ASCII, such as "zh-TW".
    const char* code;
    const char* title;
    const char* label;
    const char* hint;
    // Every row keeps its %1 placeholder, although its position moves with the language's word
    // order. A row that lost it would drop the path from the message.
    const char* failed; // %1: the entry's path
};

// clang-format off
const AutostartTexts kAutostart[] = {
    {"zh-CN", "桌面小组件", "登录时启动每日一诗小组件", "登录后在桌面上显示今日诗词", "无法更改登录启动项：%1"},
    {"zh-TW", "桌面小工具", "登入時啟動每日一詩小工具", "登入後在桌面上顯示今日詩詞", "無法變更登入啟動項目：%1"},
    {"en", "Desktop widget", "Start the poem-of-the-day widget at login", "Shows today's poem on the desktop when you sign in", "Could not change the login entry: %1"},
    {"ja", "デスクトップウィジェット", "ログイン時に「今日の一首」ウィジェットを起動", "サインインすると今日の詩をデスクトップに表示します", "ログイン項目を変更できませんでした：%1"},
    {"ko", "데스크톱 위젯", "로그인할 때 오늘의 시 위젯 시작", "로그인하면 오늘의 시를 바탕 화면에 표시합니다", "로그인 항목을 변경할 수 없습니다: %1"},
    {"vi", "Tiện ích màn hình", "Khởi động tiện ích Bài thơ mỗi ngày khi đăng nhập", "Hiển thị bài thơ hôm nay trên màn hình khi bạn đăng nhập", "Không thể thay đổi mục khởi động: %1"},
    {"de", "Desktop-Widget", "Widget „Gedicht des Tages“ bei der Anmeldung starten", "Zeigt nach der Anmeldung das heutige Gedicht auf dem Desktop", "Der Autostart-Eintrag konnte nicht geändert werden: %1"},
    {"fr", "Widget de bureau", "Lancer le widget « Poème du jour » à la connexion", "Affiche le poème du jour sur le bureau dès la connexion", "Impossible de modifier l’entrée de démarrage : %1"},
    {"es", "Widget de escritorio", "Iniciar el widget «Poema del día» al iniciar sesión", "Muestra el poema de hoy en el escritorio al iniciar sesión", "No se pudo cambiar la entrada de inicio: %1"},
    {"pt", "Widget da área de trabalho", "Iniciar o widget «Poema do dia» ao entrar", "Mostra o poema de hoje na área de trabalho quando você entra", "Não foi possível alterar a entrada de início: %1"},
    {"it", "Widget del desktop", "Avvia il widget «Poesia del giorno» all’accesso", "Mostra la poesia di oggi sul desktop all’accesso", "Impossibile modificare la voce di avvio: %1"},
    {"ru", "Виджет рабочего стола", "Запускать виджет «Стихотворение дня» при входе", "Показывает сегодняшнее стихотворение на рабочем столе после входа", "Не удалось изменить элемент автозапуска: %1"},
    {"ar", "أداة سطح المكتب", "تشغيل أداة «قصيدة اليوم» عند تسجيل الدخول", "تعرض قصيدة اليوم على سطح المكتب عند تسجيل الدخول", "تعذّر تغيير عنصر بدء التشغيل: %1"},
    {"fa", "ابزارک میزکار", "اجرای ابزارک «شعر روز» هنگام ورود", "شعر امروز را پس از ورود روی میزکار نشان می‌دهد", "تغییر مورد اجرای خودکار ممکن نشد: %1"},
    {"he", "וידג׳ט לשולחן העבודה", "הפעלת הווידג׳ט „שיר היום” בכניסה", "מציג את שיר היום על שולחן העבודה בעת הכניסה", "לא ניתן לשנות את רשומת ההפעלה: %1"},
    {"th", "วิดเจ็ตเดสก์ท็อป", "เปิดวิดเจ็ตบทกวีประจำวันเมื่อเข้าสู่ระบบ", "แสดงบทกวีของวันนี้บนเดสก์ท็อปเมื่อคุณเข้าสู่ระบบ", "ไม่สามารถเปลี่ยนรายการเริ่มอัตโนมัติได้: %1"},
    {"ms", "Widget desktop", "Mulakan widget Puisi Hari Ini semasa log masuk", "Memaparkan puisi hari ini di desktop apabila anda log masuk", "Entri permulaan tidak dapat diubah: %1"},
    {"id", "Widget desktop", "Jalankan widget Puisi Hari Ini saat masuk", "Menampilkan puisi hari ini di desktop saat Anda masuk", "Entri mulai otomatis tidak dapat diubah: %1"},
    {"my", "ဒက်စ်တော့ ဝစ်ဂျက်", "ဝင်ရောက်သည့်အခါ ယနေ့ကဗျာ ဝစ်ဂျက်ကို စတင်ရန်", "ဝင်ရောက်သည့်အခါ ယနေ့ကဗျာကို ဒက်စ်တော့ပေါ်တွင် ပြသသည်", "အလိုအလျောက်စတင်မှု ထည့်သွင်းချက်ကို ပြောင်း၍မရပါ: %1"},
    {"hi", "डेस्कटॉप विजेट", "लॉगिन पर आज की कविता विजेट शुरू करें", "साइन इन करने पर आज की कविता डेस्कटॉप पर दिखाता है", "लॉगिन प्रविष्टि बदली नहीं जा सकी: %1"},
    {"tr", "Masaüstü widget'ı", "Oturum açılışında Günün Şiiri widget'ını başlat", "Oturum açtığınızda bugünün şiirini masaüstünde gösterir", "Başlangıç girdisi değiştirilemedi: %1"},
    {"nl", "Bureaubladwidget", "Widget ‘Gedicht van de dag’ starten bij aanmelden", "Toont het gedicht van vandaag op het bureaublad zodra je je aanmeldt", "Het opstartitem kon niet worden gewijzigd: %1"},
    {"pl", "Widżet pulpitu", "Uruchamiaj widżet „Wiersz dnia” po zalogowaniu", "Pokazuje dzisiejszy wiersz na pulpicie po zalogowaniu", "Nie udało się zmienić wpisu autostartu: %1"},
    {"sv", "Skrivbordswidget", "Starta widgeten Dagens dikt vid inloggning", "Visar dagens dikt på skrivbordet när du loggar in", "Autostartposten kunde inte ändras: %1"},
    {"no", "Skrivebordswidget", "Start widgeten Dagens dikt ved pålogging", "Viser dagens dikt på skrivebordet når du logger på", "Autostartoppføringen kunne ikke endres: %1"},
    {"fi", "Työpöytäwidget", "Käynnistä Päivän runo -widget kirjautuessa", "Näyttää päivän runon työpöydällä, kun kirjaudut sisään", "Automaattisen käynnistyksen merkintää ei voitu muuttaa: %1"},
    {"el", "Γραφικό στοιχείο επιφάνειας εργασίας", "Εκκίνηση του «Ποίημα της ημέρας» κατά τη σύνδεση", "Δείχνει το σημερινό ποίημα στην επιφάνεια εργασίας όταν συνδέεστε", "Δεν ήταν δυνατή η αλλαγή της καταχώρισης εκκίνησης: %1"},
    {"uk", "Віджет робочого столу", "Запускати віджет «Вірш дня» під час входу", "Показує сьогоднішній вірш на робочому столі після входу", "Не вдалося змінити запис автозапуску: %1"},
    {"cs", "Widget na ploše", "Spouštět widget Báseň dne po přihlášení", "Po přihlášení zobrazí dnešní báseň na ploše", "Položku automatického spuštění nelze změnit: %1"},
};
// clang-format on

} // namespace

// Builds the code → key → text table from kAutostart once and afterwards returns a const reference
// to that same table. The array has 29 rows, giving 29 inner maps of exactly four keys each:
// widgetAutostartTitle, widgetAutostartLabel, widgetAutostartHint and widgetAutostartFailed. Codes
// not listed have no entry at all. This includes codes such as fa, he, sv and cs that have no
// main-table maps in these files.
const StringTable& widgetAutostartTable() {
    // A function-local static, initialized by the lambda on the first call only. C++ runs that
    // initialization once even if first calls race from several threads, and the reference stays
    // valid until the program ends.
    static const StringTable table = [] {
        StringTable t;
        for (const AutostartTexts& a : kAutostart) {
            // operator[] creates an empty map when it meets a code for the first time. If a code
            // were listed twice, the second row would reuse that map and overwrite the first row's
            // four texts.
            StringMap& map = t[QString::fromLatin1(a.code)];
            // fromUtf8 is used because the texts carry non-Latin scripts and typographic quotes,
            // such as „“ and «».
            map.insert(QStringLiteral("widgetAutostartTitle"), QString::fromUtf8(a.title));
            map.insert(QStringLiteral("widgetAutostartLabel"), QString::fromUtf8(a.label));
            map.insert(QStringLiteral("widgetAutostartHint"), QString::fromUtf8(a.hint));
            map.insert(QStringLiteral("widgetAutostartFailed"), QString::fromUtf8(a.failed));
        }
        // The finished hash becomes the static's value, and later calls skip the lambda entirely.
        return t;
    }();
    return table;
}

} // namespace velmo::i18n

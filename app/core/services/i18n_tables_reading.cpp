// The line the translation panel shows for a poem nobody has translated yet,
// in each of the 30 interface languages.
#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {
// Converts a UTF-8 literal to QString. The table holds non-ASCII text in many scripts, and a
// Latin-1 conversion would garble it.
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

// Returns a reference to one map that is built on the first call and kept for the rest of the run,
// so no caller rebuilds it.
const StringMap& noTranslationTexts() {
    // The map is keyed by interface language code. Codes such as "bn", "ur", "da" and "tl", which
    // the voice and section-title tables do list, have no entry here, so a lookup for them finds
    // nothing.
    static const StringMap map = {
        {s("zh-CN"), s("这首诗还没有译文。")},
        {s("zh-TW"), s("這首詩還沒有譯文。")},
        {s("zh-HK"), s("這首詩還沒有譯文。")},
        {s("en"), s("No translation of this poem yet.")},
        {s("ja"), s("この詩の訳文はまだありません。")},
        {s("ko"), s("이 시의 번역은 아직 없습니다.")},
        {s("vi"), s("Bài thơ này chưa có bản dịch.")},
        {s("de"), s("Für dieses Gedicht gibt es noch keine Übersetzung.")},
        {s("fr"), s("Ce poème n’a pas encore de traduction.")},
        {s("es"), s("Este poema aún no tiene traducción.")},
        {s("pt"), s("Este poema ainda não tem tradução.")},
        {s("it"), s("Questa poesia non ha ancora una traduzione.")},
        {s("ru"), s("Перевода этого стихотворения пока нет.")},
        {s("ar"), s("لا توجد ترجمة لهذه القصيدة بعد.")},
        {s("fa"), s("هنوز ترجمه‌ای از این شعر نیست.")},
        {s("he"), s("עדיין אין תרגום לשיר הזה.")},
        {s("th"), s("บทกวีนี้ยังไม่มีคำแปล")},
        {s("ms"), s("Puisi ini belum ada terjemahannya.")},
        {s("id"), s("Puisi ini belum memiliki terjemahan.")},
        {s("my"), s("ဤကဗျာအတွက် ဘာသာပြန်ချက် မရှိသေးပါ။")},
        {s("hi"), s("इस कविता का अनुवाद अभी उपलब्ध नहीं है।")},
        {s("tr"), s("Bu şiirin henüz bir çevirisi yok.")},
        {s("nl"), s("Van dit gedicht is nog geen vertaling.")},
        {s("pl"), s("Ten wiersz nie ma jeszcze przekładu.")},
        {s("sv"), s("Det finns ingen översättning av den här dikten än.")},
        {s("no"), s("Det finnes ingen oversettelse av dette diktet ennå.")},
        {s("fi"), s("Tästä runosta ei ole vielä käännöstä.")},
        {s("el"), s("Δεν υπάρχει ακόμη μετάφραση αυτού του ποιήματος.")},
        {s("uk"), s("Перекладу цього вірша ще немає.")},
        {s("cs"), s("Tato báseň zatím nemá překlad.")},
    };
    // The static outlives every caller, so a caller may hold on to the returned reference.
    return map;
}

} // namespace velmo::i18n

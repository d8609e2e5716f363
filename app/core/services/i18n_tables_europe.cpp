// Main-table texts for Spanish, French, German, Russian, Portuguese, Italian,
// Turkish, Dutch and Polish. Each map holds only the key groups its language
// has; the rest falls back to English.

#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {
// Same UTF-8 helper as in the Asian table file. Both are in anonymous namespaces, so each
// translation unit keeps its own copy without a symbol clash.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

StringMap es() {
    return {
        // transport and meta labels
        {s("readPoem"), s("Leer el poema")},
        {s("play"), s("Escuchar")},
        {s("pause"), s("Pausa")},
        {s("resume"), s("Continuar")},
        {s("stop"), s("Detener")},
        {s("dynasty"), s("Época")},
        {s("author"), s("Poeta")},
        {s("theme"), s("Tema")},
        {s("emotion"), s("Tono")},
        {s("source"), s("Fuente")},
        {s("scopeAll"), s("Todo")},
        {s("era_全部"), s("Todas")},
        // skins, layout, count, read buttons
        {s("skin_ricePaper"), s("Papel de arroz")},
        {s("skin_minimalStudy"), s("Estudio minimalista")},
        {s("skin_celadonScroll"), s("Pergamino celadón")},
        {s("vertical"), s("Vertical")},
        {s("recite"), s("Recitar")},
        {s("poemsCount"), s("clásicos")},
        {s("readChar"), s("Leer carácter")},
        {s("readWord"), s("Leer palabra")},
        // gloss and search scope
        {s("unihan"), s("Significado")},
        {s("scopeTitle"), s("Título")},
        {s("scopeAuthor"), s("Poeta")},
        // filters, character hint
        {s("clearFilters"), s("Quitar filtros")},
        {s("charHint"), s("Estudio de caracteres (toca cualquier carácter)")},
        // eras
        {s("era_夏商周"), s("Pre-Qin")},
        {s("era_秦汉"), s("Qin y Han")},
        {s("era_魏晋南北朝"), s("Wei-Jin")},
        {s("era_唐五代"), s("Tang")},
        {s("era_宋金"), s("Song y Jin")},
        {s("era_元"), s("Yuan")},
        {s("era_明"), s("Ming")},
        {s("era_清"), s("Qing")},
        {s("era_近现代"), s("Moderna")},
        // phonetic systems, first poem forms
        {s("pinyin"), s("Pinyin")},
        {s("bopomofo"), s("Zhuyin")},
        {s("jyutping"), s("Jyutping")},
        {s("cangjie"), s("Cangjie")},
        {s("quick"), s("Rápido")},
        {s("form_唐诗"), s("Poesía Tang")},
        {s("form_宋词"), s("Ci de los Song")},
        {s("form_诗经"), s("Libro de los Cantares")},
        {s("form_楚辞"), s("Elegías de Chu")},
        {s("form_元曲"), s("Qu de los Yuan")},
    };
}

// French map. It runs through the nine eras but has no phonetic or form keys, and it has only
// three skins. scopeAll ("Tout") and era_全部 ("Toutes") differ here in the same way as in Spanish.
StringMap fr() {
    return {
        {s("readPoem"), s("Lire le poème")},
        {s("play"), s("Écouter")},
        {s("pause"), s("Pause")},
        {s("resume"), s("Reprendre")},
        {s("stop"), s("Arrêter")},
        {s("dynasty"), s("Époque")},
        {s("author"), s("Poète")},
        {s("theme"), s("Thème")},
        {s("emotion"), s("Humeur")},
        {s("source"), s("Source")},
        {s("scopeAll"), s("Tout")},
        {s("era_全部"), s("Toutes")},
        {s("skin_ricePaper"), s("Papier de riz")},
        {s("skin_minimalStudy"), s("Cabinet épuré")},
        {s("skin_celadonScroll"), s("Rouleau céladon")},
        {s("vertical"), s("Vertical")},
        {s("recite"), s("Réciter")},
        {s("poemsCount"), s("classiques")},
        {s("readChar"), s("Lire le caractère")},
        {s("readWord"), s("Lire le mot")},
        {s("unihan"), s("Sens")},
        {s("scopeTitle"), s("Titre")},
        {s("scopeAuthor"), s("Poète")},
        {s("clearFilters"), s("Effacer les filtres")},
        {s("charHint"), s("Étude des caractères (touchez un caractère)")},
        {s("era_夏商周"), s("Pré-Qin")},
        {s("era_秦汉"), s("Qin et Han")},
        {s("era_魏晋南北朝"), s("Wei-Jin")},
        {s("era_唐五代"), s("Tang")},
        {s("era_宋金"), s("Song et Jin")},
        {s("era_元"), s("Yuan")},
        {s("era_明"), s("Ming")},
        {s("era_清"), s("Qing")},
        {s("era_近现代"), s("Époque moderne")},
    };
}

// German map. It is the only map in this file with all five skin keys, skin_inkAsh and
// skin_vintageBrown included. Otherwise its groups match the French map: through the eras, with no
// phonetics or forms.
StringMap de() {
    return {
        {s("readPoem"), s("Gedicht vorlesen")},
        {s("play"), s("Vorlesen")},
        {s("pause"), s("Pause")},
        {s("resume"), s("Fortsetzen")},
        {s("stop"), s("Stopp")},
        {s("dynasty"), s("Epoche")},
        {s("author"), s("Dichter")},
        {s("theme"), s("Thema")},
        {s("emotion"), s("Stimmung")},
        {s("source"), s("Quelle")},
        {s("scopeAll"), s("Alle")},
        {s("era_全部"), s("Alle")},
        {s("skin_ricePaper"), s("Reispapier")},
        {s("skin_minimalStudy"), s("Schlichtes Studierzimmer")},
        {s("skin_celadonScroll"), s("Seladon-Rolle")},
        {s("skin_inkAsh"), s("Tuschegrau")},
        {s("skin_vintageBrown"), s("Sandelholzbraun")},
        {s("vertical"), s("Vertikal")},
        {s("recite"), s("Auswendig")},
        {s("poemsCount"), s("Klassiker")},
        {s("readChar"), s("Zeichen vorlesen")},
        {s("readWord"), s("Wort vorlesen")},
        {s("unihan"), s("Bedeutung")},
        {s("scopeTitle"), s("Titel")},
        {s("scopeAuthor"), s("Dichter")},
        {s("clearFilters"), s("Filter löschen")},
        {s("charHint"), s("Zeichen lernen (beliebiges Zeichen antippen)")},
        {s("era_夏商周"), s("Vor-Qin")},
        {s("era_秦汉"), s("Qin und Han")},
        {s("era_魏晋南北朝"), s("Wei-Jin")},
        {s("era_唐五代"), s("Tang")},
        {s("era_宋金"), s("Song und Jin")},
        {s("era_元"), s("Yuan")},
        {s("era_明"), s("Ming")},
        {s("era_清"), s("Qing")},
        {s("era_近现代"), s("Moderne")},
    };
}

// Russian map. It ends at charHint, so it has no dated era keys, phonetic systems or forms.
StringMap ru() {
    return {
        {s("readPoem"), s("Прочитать стихотворение")},
        {s("play"), s("Слушать")},
        {s("pause"), s("Пауза")},
        {s("resume"), s("Продолжить")},
        {s("stop"), s("Стоп")},
        {s("dynasty"), s("Эпоха")},
        {s("author"), s("Поэт")},
        {s("theme"), s("Тема")},
        {s("emotion"), s("Настроение")},
        {s("source"), s("Источник")},
        {s("scopeAll"), s("Все")},
        {s("era_全部"), s("Все")},
        {s("skin_ricePaper"), s("Рисовая бумага")},
        {s("skin_minimalStudy"), s("Строгий кабинет")},
        {s("skin_celadonScroll"), s("Селадоновый свиток")},
        {s("vertical"), s("Вертикально")},
        {s("recite"), s("Наизусть")},
        {s("poemsCount"), s("классических стихов")},
        {s("readChar"), s("Прочитать иероглиф")},
        {s("readWord"), s("Прочитать слово")},
        {s("unihan"), s("Значение")},
        {s("scopeTitle"), s("Название")},
        {s("scopeAuthor"), s("Поэт")},
        {s("clearFilters"), s("Сбросить фильтры")},
        {s("charHint"), s("Изучение иероглифов (нажмите на любой знак)")},
    };
}

// Portuguese map. It stops at scopeAuthor, so clearFilters and charHint are absent along with
// every later group.
StringMap pt() {
    return {
        {s("readPoem"), s("Ler o poema")},
        {s("play"), s("Ouvir")},
        {s("pause"), s("Pausar")},
        {s("resume"), s("Continuar")},
        {s("stop"), s("Parar")},
        {s("dynasty"), s("Época")},
        {s("author"), s("Poeta")},
        {s("theme"), s("Tema")},
        {s("emotion"), s("Tom")},
        {s("source"), s("Fonte")},
        {s("scopeAll"), s("Tudo")},
        {s("era_全部"), s("Todas")},
        {s("skin_ricePaper"), s("Papel de arroz")},
        {s("skin_minimalStudy"), s("Escritório minimalista")},
        {s("skin_celadonScroll"), s("Pergaminho celadon")},
        {s("vertical"), s("Vertical")},
        {s("recite"), s("Recitar")},
        {s("poemsCount"), s("clássicos")},
        {s("readChar"), s("Ler caractere")},
        {s("readWord"), s("Ler palavra")},
        {s("unihan"), s("Significado")},
        {s("scopeTitle"), s("Título")},
        {s("scopeAuthor"), s("Poeta")},
    };
}

// Italian map with the same twenty-three keys as the Portuguese one.
StringMap it() {
    return {
        {s("readPoem"), s("Leggi la poesia")},
        {s("play"), s("Ascolta")},
        {s("pause"), s("Pausa")},
        {s("resume"), s("Riprendi")},
        {s("stop"), s("Ferma")},
        {s("dynasty"), s("Epoca")},
        {s("author"), s("Poeta")},
        {s("theme"), s("Tema")},
        {s("emotion"), s("Stato d'animo")},
        {s("source"), s("Fonte")},
        {s("scopeAll"), s("Tutto")},
        {s("era_全部"), s("Tutte")},
        {s("skin_ricePaper"), s("Carta di riso")},
        {s("skin_minimalStudy"), s("Studio essenziale")},
        {s("skin_celadonScroll"), s("Rotolo céladon")},
        {s("vertical"), s("Verticale")},
        {s("recite"), s("A memoria")},
        {s("poemsCount"), s("classici")},
        {s("readChar"), s("Leggi carattere")},
        {s("readWord"), s("Leggi parola")},
        {s("unihan"), s("Significato")},
        {s("scopeTitle"), s("Titolo")},
        {s("scopeAuthor"), s("Poeta")},
    };
}

// Turkish map with only the twelve transport and meta keys. Packing three pairs per line is layout
// only and does not change the hash.
StringMap tr() {
    return {
        {s("readPoem"), s("Şiiri Oku")}, {s("play"), s("Dinle")},    {s("pause"), s("Duraklat")},
        {s("resume"), s("Devam Et")},    {s("stop"), s("Durdur")},   {s("dynasty"), s("Dönem")},
        {s("author"), s("Şair")},        {s("theme"), s("Tema")},    {s("emotion"), s("Duygu")},
        {s("source"), s("Kaynak")},      {s("scopeAll"), s("Tümü")}, {s("era_全部"), s("Tümü")},
    };
}

// Dutch map with twelve keys. scopeAll reads "Alles" and era_全部 reads "Alle".
StringMap nl() {
    return {
        {s("readPoem"), s("Gedicht voorlezen")},
        {s("play"), s("Voorlezen")},
        {s("pause"), s("Pauze")},
        {s("resume"), s("Hervatten")},
        {s("stop"), s("Stoppen")},
        {s("dynasty"), s("Periode")},
        {s("author"), s("Dichter")},
        {s("theme"), s("Thema")},
        {s("emotion"), s("Stemming")},
        {s("source"), s("Bron")},
        {s("scopeAll"), s("Alles")},
        {s("era_全部"), s("Alle")},
    };
}

// Polish map with the same twelve keys as the Turkish one, just packed more densely.
StringMap pl() {
    return {
        {s("readPoem"), s("Czytaj wiersz")}, {s("play"), s("Słuchaj")},      {s("pause"), s("Pauza")},
        {s("resume"), s("Wznów")},           {s("stop"), s("Zatrzymaj")},    {s("dynasty"), s("Epoka")},
        {s("author"), s("Poeta")},           {s("theme"), s("Temat")},       {s("emotion"), s("Nastrój")},
        {s("source"), s("Źródło")},          {s("scopeAll"), s("Wszystko")}, {s("era_全部"), s("Wszystkie")},
    };
}
} // namespace

// Same rule as the Asian adder: insert replaces a whole per-code map. So this must run before
// anything that merges keys into these nine codes' maps.
void addEuropeanMainMaps(StringTable& table) {
    table.insert(QStringLiteral("es"), es());
    table.insert(QStringLiteral("fr"), fr());
    table.insert(QStringLiteral("de"), de());
    table.insert(QStringLiteral("ru"), ru());
    table.insert(QStringLiteral("pt"), pt());
    table.insert(QStringLiteral("it"), it());
    table.insert(QStringLiteral("tr"), tr());
    table.insert(QStringLiteral("nl"), nl());
    table.insert(QStringLiteral("pl"), pl());
}

} // namespace velmo::i18n

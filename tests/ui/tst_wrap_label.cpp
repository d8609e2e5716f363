#include "app/ui/common/wrap_label.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

using namespace velmo;

namespace {

const QString kLong = QStringLiteral("明亮的月光洒在床前，我恍惚以为地上铺了一层白霜。\n抬起头来，望着天上那"
                                     "轮明月；低下头去，不禁思念起远方的故乡。");
const QString kEnglish =
    QStringLiteral("Before my bed the moonlight is so bright I half believe the ground is white with frost. "
                   "I raise my head and gaze at the bright moon; I bow my head and think of home.");

// Widths a window re-layout asks about, more of them than are remembered.
const QList<int> kWidths = {90, 160, 240, 320, 480, 160, 90, 700, 240};

} // namespace

class TestWrapLabel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After each change, made one after another to the same pair of labels,
    // the remembered heights are those a plain label works out afresh.
    void heightFollowsEveryChange() {
        using Edit = std::function<void(QLabel*)>;
        const QList<std::pair<const char*, Edit>> edits = {
            {"plain text", [](QLabel* l) { l->setText(kLong); }},
            {"other text", [](QLabel* l) { l->setText(kEnglish); }},
            {"rich text with a line height",
             [](QLabel* l) {
                 l->setTextFormat(Qt::RichText);
                 l->setText(QStringLiteral("<p style=\"line-height:190%;\">%1</p>").arg(kEnglish));
             }},
            {"larger font",
             [](QLabel* l) {
                 QFont f = l->font();
                 f.setPixelSize(26);
                 l->setFont(f);
             }},
            {"contents margins", [](QLabel* l) { l->setContentsMargins(8, 18, 30, 4); }},
            {"margin", [](QLabel* l) { l->setMargin(11); }},
            {"indent", [](QLabel* l) { l->setIndent(40); }},
            {"alignment", [](QLabel* l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
            {"same text again", [](QLabel* l) { l->setText(l->text()); }},
            {"no wrapping", [](QLabel* l) { l->setWordWrap(false); }},
            {"wrapping again", [](QLabel* l) { l->setWordWrap(true); }},
            {"emptied", [](QLabel* l) { l->clear(); }},
        };
        WrapLabel cached;
        QLabel plain;
        plain.setWordWrap(true);
        for (const auto& [what, edit] : edits) {
            edit(&cached);
            edit(&plain);
            for (int pass = 0; pass < 2; ++pass)
                for (const int w : kWidths) {
                    if (cached.heightForWidth(w) != plain.heightForWidth(w))
                        QFAIL(qPrintable(QStringLiteral("%1, width %2: %3, a fresh label %4")
                                             .arg(QLatin1String(what))
                                             .arg(w)
                                             .arg(cached.heightForWidth(w))
                                             .arg(plain.heightForWidth(w))));
                }
        }
    }

    // Its cheap size hints leave a laid-out label where a plain one ends, each
    // in a column of its own: as wide as the column and as tall as its text
    // at that width, after every change of text, in a wide column and in one
    // just wide enough for the longest word.
    void layoutPlacesItAsAPlainLabel() {
        struct Column {
            QWidget window;
            QVBoxLayout* layout = new QVBoxLayout(&window);
            QLabel* label;
            explicit Column(QLabel* l) : label(l) {
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(label);
                layout->addStretch(1);
            }
        };
        for (const int width : {420, 120}) {
            Column cached(new WrapLabel);
            Column plain(new QLabel);
            plain.label->setWordWrap(true);
            for (Column* c : {&cached, &plain}) {
                c->window.resize(width, 1000);
                c->window.show();
            }
            for (const QString& text : {kLong, kEnglish, QStringLiteral("短"), QString(), kLong}) {
                for (Column* c : {&cached, &plain}) {
                    c->label->setText(text);
                    c->layout->activate();
                }
                QCOMPARE(cached.window.size(), plain.window.size());
                QCOMPARE(cached.label->geometry(), plain.label->geometry());
                QCOMPARE(cached.label->height(), plain.label->heightForWidth(width));
            }
        }
    }
};

QTEST_MAIN(TestWrapLabel)
#include "tst_wrap_label.moc"

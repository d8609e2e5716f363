#pragma once

#include "app/core/state/share_card.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/share/share_poster.h"

#include <QAbstractButton>
#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;

namespace velmo {

class Chip;
class IconButton;
class PillButton;

// The poster as shown in the dialog: at its fixed width in the scroll form,
// in a box of the preset's aspect ratio in the card form. This is the
// region an export captures.
class PosterView : public QWidget {
    Q_OBJECT
public:
    explicit PosterView(QWidget* parent = nullptr);
    void setContent(PosterContent content, double aspect);
    const PosterContent& content() const { return m_content; }
    // The poster's laid-out size, or nothing while it is not laid out.
    std::optional<QSizeF> posterSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF posterRect() const;
    PosterContent m_content;
    double m_aspect = 0.75;
};

// One template of the template row: a dot in the template's background colour and its name.
class TemplateChip : public QAbstractButton {
    Q_OBJECT
public:
    TemplateChip(const ReaderTheme* theme, ShareCardTemplate t, QWidget* parent = nullptr);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    const ReaderTheme* m_theme;
    ShareCardTemplate m_template;
    bool m_selected = false;
};

// The share card dialog: options, the poster, the share link, a status line
// and the copy and save buttons. Nothing on the main screen changes through it.
class ShareCardDialog : public QDialog {
    Q_OBJECT
public:
    // compact: the window it opens over is narrower than 600.
    ShareCardDialog(ShareCardInputs inputs, bool compact, QWidget* parent = nullptr);
    ~ShareCardDialog() override;

    ShareCardDialogState& state() { return *m_state; }
    PosterView* poster() const { return m_poster; }
    bool isCompact() const { return m_compact; }

    // Captures the poster as PNG, saves it and offers it on the share sheet.
    QCoro::Task<> _exportPngPreview();
    // Puts the share URL on the clipboard.
    QCoro::Task<> _copyLink();

    // How long the copy button says "copied" (tests shorten it).
    void setCopiedFlagDuration(int ms) { m_copiedMs = ms; }

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void updateHeader();
    QWidget* buildOptionRow();
    QWidget* buildTemplateRow();

    ShareCardDialogState* m_state;
    ReaderTheme m_theme;
    bool m_compact;
    bool m_open = true;
    int m_copiedMs = 2000;
    QLabel* m_header;
    IconButton* m_close;
    QList<std::pair<SharePlatformPreset, Chip*>> m_presetChips;
    Chip* m_phonetic;
    Chip* m_cangjie;
    QList<TemplateChip*> m_templateChips;
    PosterView* m_poster;
    QScrollArea* m_posterScroll = nullptr;
    QLabel* m_link;
    QLabel* m_status;
    PillButton* m_copy;
    PillButton* m_save;
};

} // namespace velmo

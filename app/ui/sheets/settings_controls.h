#pragma once

#include "app/core/theme/app_themes.h"
#include "app/ui/common/icons.h"
#include "app/ui/common/reader_theme.h"

#include <QAbstractButton>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velmo {

// The painted pieces of the settings page. Each reads the page's theme at
// paint time and mirrors itself in right-to-left languages.

// A rounded card in the surface colour with a soft shadow: a header of a
// tinted icon, a bold title and an optional pill at the end, then the content.
class GroupCard : public QWidget {
    Q_OBJECT
public:
    GroupCard(const ReaderTheme* theme, Icon icon, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setTrailing(const QString& text);
    QVBoxLayout* body() const { return m_body; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* trailingLabel() const { return m_trailing; }
    void applyTheme();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ReaderTheme* m_theme;
    QWidget* m_iconTile;
    QLabel* m_title;
    QLabel* m_trailing;
    QVBoxLayout* m_body;
};

// One segment of a segmented choice: an optional icon, a label and an
// optional caption under it. The chosen one is raised and bold.
class SegmentButton : public QAbstractButton {
    Q_OBJECT
public:
    SegmentButton(const ReaderTheme* theme, std::optional<Icon> icon, QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    // Chosen label in the accent colour (the dialect choice) instead of the ink.
    void setAccentWhenSelected(bool on) { m_accentSelected = on; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const ReaderTheme* m_theme;
    std::optional<Icon> m_icon;
    QString m_caption;
    bool m_selected = false;
    bool m_accentSelected = false;
};

// The track that holds the segments of one choice.
class SegmentTrack : public QWidget {
public:
    SegmentTrack(const ReaderTheme* theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ReaderTheme* m_theme;
};

// A small preview of a skin in its own colours, labelled with its name.
class SkinCard : public QAbstractButton {
    Q_OBJECT
public:
    SkinCard(const ReaderTheme* theme, VelmoSkin skin, QWidget* parent = nullptr);
    VelmoSkin skin() const { return m_skin; }
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ReaderTheme* m_theme;
    VelmoSkin m_skin;
    bool m_selected = false;
};

// The interface-language row: flag pill, native name, a line under it, chevron.
class LanguageRowButton : public QAbstractButton {
    Q_OBJECT
public:
    LanguageRowButton(const ReaderTheme* theme, QWidget* parent = nullptr);
    void setContent(const QString& flag, const QString& title, const QString& subtitle);
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const ReaderTheme* m_theme;
    QString m_flag;
    QString m_subtitle;
};

// A header that opens and closes the section under it.
class DisclosureButton : public QAbstractButton {
    Q_OBJECT
public:
    DisclosureButton(const ReaderTheme* theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const ReaderTheme* m_theme;
};

// Text colour and transparent background for a label, by style sheet.
void styleLabel(QLabel* label, const QColor& color);

} // namespace velmo

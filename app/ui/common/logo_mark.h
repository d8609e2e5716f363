#pragma once

#include "app/core/theme/app_themes.h"

#include <QWidget>

namespace velmo {

struct ReaderTheme;

// The skin's logo; where its image is not installed, a seal-like mark drawn in
// the skin's colours stands in for it.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    LogoMark(const ReaderTheme* theme, int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }
    // True when the skin's image file was found and decoded.
    bool hasImage() const;
    // Starts decoding the skin's image on a worker, ahead of the first paint.
    static void preload(VelmoSkin skin);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ReaderTheme* m_theme;
    int m_size;
};

} // namespace velmo

#pragma once

#include <QWidget>

// The about window.
class KeloAbout : public QWidget
{
    Q_OBJECT
public:
    explicit KeloAbout(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});
};

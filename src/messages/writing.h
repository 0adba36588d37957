#pragma once

#include <QDialog>

// The firmware upload's progress window.
class Writing : public QDialog
{
    Q_OBJECT
public:
    explicit Writing(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});
};

#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The about window: the version line and OK. A plain widget; the main window
// opens it as a modal dialog-type window and returns at once.
class KeloAbout : public QWidget
{
    Q_OBJECT

  public:
    explicit KeloAbout(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});
    ~KeloAbout() override;

    QLabel* textLabel7;
    QPushButton* pushButtonAbout;

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    QVBoxLayout* KeloAboutLayout;
    QHBoxLayout* layout115;

  private:
    void init() {}
    void destroy() {}
};

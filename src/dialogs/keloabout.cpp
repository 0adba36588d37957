/*
 * Builds the about window: a coloured rich-text label above a centred OK button that closes the
 * window. The constructor lays out both widgets, fills their texts through languageChange, sets
 * the size and wires the button. The init called at the end of construction and the destroy called
 * from the destructor have empty bodies here.
 */
#include "keloabout.h"
#include "messages/messagecolours.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KeloAbout::KeloAbout(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "KeloAbout"));
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));

    KeloAboutLayout = new QVBoxLayout(this);
    KeloAboutLayout->setObjectName("KeloAboutLayout");
    KeloAboutLayout->setContentsMargins(11, 11, 11, 11);
    KeloAboutLayout->setSpacing(6);

    textLabel7 = new QLabel(this);
    textLabel7->setObjectName("textLabel7");
    // Only the WindowText role of a copy of the label's palette changes, taking the colour the
    // shared message colour table gives the about role.
    QPalette p = textLabel7->palette();
    p.setColor(QPalette::WindowText, messageColour(MessageRole::AboutText));
    textLabel7->setPalette(p);
    KeloAboutLayout->addWidget(textLabel7);

    layout115 = new QHBoxLayout();
    layout115->setObjectName("layout115");
    layout115->setContentsMargins(0, 0, 0, 0);
    layout115->setSpacing(6);
    // Equal expanding spacers on both sides of the fixed-size button keep it centred at any window
    // width.
    layout115->addItem(new QSpacerItem(51, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonAbout = new QPushButton(this);
    pushButtonAbout->setObjectName("pushButtonAbout");
    pushButtonAbout->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pushButtonAbout->setIcon(QIcon(QStringLiteral(":/images/start.png")));
    layout115->addWidget(pushButtonAbout);
    layout115->addItem(new QSpacerItem(51, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    KeloAboutLayout->addLayout(layout115);

    languageChange();
    // 258 by 112 is the opening size, grown to the layout's minimum hint when the translated texts
    // need more room.
    resize(QSize(258, 112).expandedTo(minimumSizeHint()));

    connect(pushButtonAbout, &QPushButton::clicked, this, &KeloAbout::close);
    init();
}

KeloAbout::~KeloAbout()
{
    destroy();
}

void KeloAbout::languageChange()
{
    setWindowTitle(tr("About Kelo Configurator"));
    textLabel7->setText(tr("<p align=\"center\">Version 1.0.1, the Norvane unit configurator,<br>"
                           "made by the Kelo tools team, 2005</p>"));
    pushButtonAbout->setText(tr("&OK"));
}

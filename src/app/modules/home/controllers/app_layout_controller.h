#pragma once
// The staff two-tab layout: the dashboard and the profile under one bottom bar. It hands each
// tab its page's controller and keeps the selected tab.
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/profile_controller.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

class AppLayoutController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(HomePageControllerImp *home READ home CONSTANT)
    Q_PROPERTY(ProfileControllerImp *profile READ profile CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
public:
    AppLayoutController(HomePageControllerImp *home, ProfileControllerImp *profile) : m_home(home), m_profile(profile) {}

    HomePageControllerImp *home() const { return m_home; }
    ProfileControllerImp *profile() const { return m_profile; }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index)
    {
        if (index == m_selected || index < 0 || index > 1)
            return;
        m_selected = index;
        Q_EMIT selectedIndexChanged();
    }

Q_SIGNALS:
    void selectedIndexChanged();

private:
    QPointer<HomePageControllerImp> m_home;
    QPointer<ProfileControllerImp> m_profile;
    int m_selected = 0;
};

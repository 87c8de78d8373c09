#pragma once

#include "platform/Accessibility.h"
#include "platform/ApplicationBundle.h"
#include "platform/BannerProcessStatus.h"
#include "platform/DesktopPlacement.h"
#include "platform/LoginItems.h"
#include "platform/MainThreadScheduler.h"
#include "platform/Screens.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLog.h"
#include "platform/UserFolders.h"
#include "platform/UserNotificationCenter.h"
#include "platform/WallClock.h"
#include "platform/Workspace.h"

namespace quillmoor {

// Every platform service the portable code uses. A platform (the simulated desktop, the
// Linux desktop) owns the services and hands out this bundle of references; it must outlive
// everything that was given the bundle.
struct Desktop {
    Accessibility& accessibility;
    Workspace& workspace;
    Screens& screens;
    SettingsStore& settings;
    LoginItems& loginItems;
    UserNotificationCenter& notifications;
    SystemLog& systemLog;
    ApplicationBundle& bundle;
    UserFolders& folders;
    MainThreadScheduler& scheduler;
    WallClock& clock;
    BannerProcessStatus& bannerProcess;
    PlacementMeans& placementMeans;
};

}  // namespace quillmoor

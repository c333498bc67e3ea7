// The one controller, and the application's start-up and shut-down as far as
// the controller takes part in them.
#include "app/AppController.h"

#include "app/FrameView.h"
#include "app/WindowEventHandler.h"
#include "import/MovieProbe.h"

AppController::AppController() : SessionWindow(std::make_shared<WindowEventHandler>()) {}

PictureTarget *AppController::originalPane() const
{
    return originalView;
}

PictureTarget *AppController::compressedPane() const
{
    return compressedView;
}

int AppController::startup()
{
    createFileDelegate();
    initFFmpeg();
    return 0;
}

void AppController::shutdown()
{
    stopSession();
    releaseFileDelegate();
}

AppController &getAppController()
{
    static AppController &controller = []() -> AppController & {
        static AppController made;
        setSessionWindow(&made);
        return made;
    }();
    return controller;
}

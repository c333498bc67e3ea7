// The one controller, and the application's start-up and shut-down as far as
// the controller takes part in them.
#include "app/AppController.h"

#include "import/MovieProbe.h"

AppController::AppController() : eventHandler(new EventHandler) {}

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
    static AppController controller;
    return controller;
}

#include "core/boot/StartupServices.h"

namespace game {

StartupServices& StartupServices::Get() {
    static StartupServices services;
    return services;
}

}  // namespace game

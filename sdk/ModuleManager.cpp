/*
 * Builds the module roster once, in the constructor, then starts the modules and finds them by
 * class name. The manager owns them through unique_ptr, so the raw pointers it hands out must not
 * be deleted. Because the constructor makes the whole roster, OnInit of one module can already
 * rely on the others existing.
 */
#include "sdk/ModuleManager.h"

#include "sdk/BaseServer.h"
#include "sdk/ConnServer.h"
#include "sdk/ErrorMsg.h"
#include "sdk/GFW_Advert.h"
#include "sdk/GFW_Friends.h"
#include "sdk/GFW_GameItemMgr.h"
#include "sdk/GFW_GameWEBMgr.h"
#include "sdk/GFW_Login.h"
#include "sdk/GFW_QhKey.h"
#include "sdk/GFW_Redpack.h"
#include "sdk/GFW_Report.h"
#include "sdk/GFW_Share.h"
#include "sdk/GFW_Table.h"
#include "sdk/GFW_User.h"
#include "sdk/GFW_Zf.h"
#include "sdk/NormalMsg.h"

namespace game {
namespace {

// The comma fold evaluates left to right, so the list order is exactly the order of the template
// arguments.
template <class... T>
void CreateInOrder(std::vector<std::unique_ptr<BaseModule>>& list) {
    (list.push_back(std::make_unique<T>()), ...);
}

}  // namespace

ModuleManager::ModuleManager() {
    // The roster; each module subscribes as it is made, so this is also the
    // order in which the modules hear every event.
    CreateInOrder<BaseModule, GFW_Advert, GFW_Friends, GFW_GameItemMgr, GFW_GameWEBMgr, GFW_Login, GFW_Redpack,
                  GFW_Report, GFW_Share, GFW_User, GFW_Table, GFW_QhKey, GFW_Zf, BaseServer, ConnServer, ErrorMsg,
                  NormalMsg>(_moduleList);
}

void ModuleManager::OnInit() {
    for (const auto& module : _moduleList) module->OnInit();
}

// Compares the ClassName() text, unlike Module<T>(), which matches by typeid.
BaseModule* ModuleManager::GetModule(const std::string& moduleName) const {
    for (const auto& module : _moduleList)
        if (module->ClassName() == moduleName) return module.get();
    return nullptr;
}

}  // namespace game

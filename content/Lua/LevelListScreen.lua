-- A screen of the content's levels in a recycling list: one cell, with a
-- button, per level in view; a click dispatches "LevelListClick" with the level id.
-- It closes when a match begins.
local cjson = require("cjson")

local LevelListScreen = {}

local function ReadLevels()
    local text = ResManager.LoadTextAssetSyn("Modules/UI/LevelList.json")
    if text == nil or text == "" then
        LogCtrl.LogError("LevelListScreen: Modules/UI/LevelList.json is missing")
        return {}
    end
    local ok, doc = pcall(cjson.decode, text)
    if not ok or type(doc) ~= "table" or type(doc.levels) ~= "table" then
        LogCtrl.LogError("LevelListScreen: Modules/UI/LevelList.json has no level list")
        return {}
    end
    return doc.levels
end

function LevelListScreen.Open()
    local screen = ResManager.SpawnPrefabAlone("Modules/UI/LevelList", nil)
    if IsNull(screen) then
        LogCtrl.LogError("LevelListScreen: the template Modules/UI/LevelList could not be made")
        return nil
    end
    local levels = ReadLevels()
    local list = screen.transform:Find("List").gameObject:GetComponent("CircularScrollView.UICircularScrollView")
    list:Init(function(cell, index)
        local id = levels[index]
        cell.transform:Find("Label").gameObject:GetComponent("Text").text = "Level " .. tostring(id)
        -- A recycled cell shows another level: the click reads the cell's entry when it happens.
        cell:GetComponent("Image"):OnClick(function()
            MessageCenter.Dispatch("LevelListClick", levels[tonumber(cell.name) + 1])
        end)
    end)
    list:ShowList(#levels)
    -- A level takes the whole screen: the list goes when a match begins.
    MessageCenter.Add("MatchGameStart", function()
        if not IsNull(screen) then screen:SetActive(false) end
    end)
    MessageCenter.Dispatch("LevelListShown", #levels)
    LevelListScreen.screen = screen
    LevelListScreen.list = list
    return screen
end

return LevelListScreen

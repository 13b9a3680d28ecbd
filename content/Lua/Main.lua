-- The sample content's entry script: shows what a script sees of the game,
-- and acts as the match screen: the saved record, the target bar, the
-- level's tutorial and the result.
local frames = 0

-- The match screen's target bar: element id -> {cell, text}.
local targetBar = {}

local function UserInfo()
    local data = LocalDataManager.instance
    if data == nil then return nil end
    return data.UserInfo
end

-- One target cell for each level target, under the bar of the match interface.
local function RegisterTargets(lm)
    targetBar = {}
    local ui = lm.uiCanvas
    local bar = ui ~= nil and ui.transform:Find("MatchMain/TargetBar") or nil
    if bar == nil then
        LogCtrl.LogError("Main.lua: the match interface has no target bar")
        return
    end
    -- The cells of the level before go.
    for i = bar.childCount - 1, 0, -1 do
        ResManager.OnDestroy(bar:GetChild(i).gameObject, true)
    end
    local cells, anims = {}, {}
    local targets = lm.levelTargets
    local ids = {}
    for id, _ in pairs(targets) do ids[#ids + 1] = id end
    table.sort(ids)
    for i, id in ipairs(ids) do
        local cell = ResManager.SpawnPrefab("Modules/Match/Prefabs/UI/TargetCell", bar)
        if cell ~= nil then
            cell.name = "Target" .. id
            cell.transform.localPosition = {x = (i - 1) * 1.2, y = 0, z = 0}
            local text = cell.transform:Find("Count").gameObject:GetComponent("Text")
            text.text = tostring(targets[id])
            cells[id] = cell.transform
            anims[id] = cell:GetComponent("Animator")
            targetBar[id] = {cell = cell, text = text}
        end
    end
    lm.targetCells = cells
    lm.targetAnims = anims
end

-- The level's tutorial, when its file says it has one and the player has not done it.
local function HandInTutorial(level)
    if level.guideDatas == nil or #level.guideDatas == 0 then return end
    local steps = ResManager.LoadTextAssetSyn("Guide/" .. level.id)
    if steps == "" then return end
    GuideManager.Ins:SetGuideData(steps, function()
        LogCtrl.Log("Main.lua: tutorial of level " .. level.id .. " done")
    end, true)
    if GuideManager.Ins.IsGuiding then
        LogCtrl.Log("Main.lua: tutorial of level " .. level.id .. " handed in")
    end
end

local function OnMatchGameStart(msg)
    local lm = LevelManager.Ins
    if lm == nil or lm.levelData == nil then return end
    local level = lm.levelData
    -- The match screen plays the record's current level: the level chosen becomes it.
    local user = UserInfo()
    if user ~= nil and user.Level ~= level.id then user.Level = level.id end
    RegisterTargets(lm)
    HandInTutorial(level)
end

local function OnRefreshTarget(msg)
    local id = msg.args[1]
    local entry = targetBar[id]
    local lm = LevelManager.Ins
    if entry == nil or lm == nil then return end
    local left = lm.levelTargets[id] or 0
    if left < 0 then left = 0 end
    entry.text.text = tostring(left)
    LogCtrl.Log("Main.lua: target " .. id .. " left " .. left)
end

local function OnShowGameResult(msg)
    local won = msg.args[1]
    local lm = LevelManager.Ins
    local id = (lm ~= nil and lm.levelData ~= nil) and lm.levelData.id or 0
    local user = UserInfo()
    if user ~= nil and id > user.PlayedLevel then user.PlayedLevel = id end
    LogCtrl.Log("Main.lua: level " .. id .. (won and " won" or " lost"))
end

function Main()
    LogCtrl.Log("Main.lua: Main runs on frame " .. Time.frameCount .. ", version " .. Application.version)
    local config = GameConfig.Instance
    if config ~= nil then
        LogCtrl.Log("Main.lua: project version " .. tostring(config.projectVersion))
    end
    local user = UserInfo()
    if user ~= nil then
        -- The saved record, or a new visitor when there is none.
        local isNew = user:Init()
        LogCtrl.Log("Main.lua: player level " .. tostring(user.Level) .. (isNew and " (new player)" or ""))
    end
    require("LevelListScreen").Open()
    MessageCenter.Add("RunLua", function(msg)
        LogCtrl.Log("Main.lua: RunLua received")
    end)
    MessageCenter.Add("OnExitGame", function(msg)
        LogCtrl.Log("Main.lua: back key")
    end)
    MessageCenter.Add("MatchGameStart", OnMatchGameStart)
    MessageCenter.Add("RefreshTarget", OnRefreshTarget)
    MessageCenter.Add("ShowGameResult", OnShowGameResult)
end

function Update(deltaTime, unscaledDeltaTime)
    frames = frames + 1
    if frames == 30 then
        LogCtrl.Log("Main.lua: 30 frames of Lua updates")
        MessageCenter.Dispatch("SampleHeartbeat", frames)
    end
end

function Mgr_OnGameExit()
    LogCtrl.Log("Main.lua: game exit")
end

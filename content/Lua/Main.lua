-- The sample content's entry script: shows what a script sees of the game.
local frames = 0

function Main()
    LogCtrl.Log("Main.lua: Main runs on frame " .. Time.frameCount .. ", version " .. Application.version)
    local config = GameConfig.Instance
    if config ~= nil then
        LogCtrl.Log("Main.lua: project version " .. tostring(config.projectVersion))
    end
    local data = LocalDataManager.instance
    if data ~= nil and data.UserInfo ~= nil then
        LogCtrl.Log("Main.lua: player level " .. tostring(data.UserInfo.Level))
    end
    require("LevelListScreen").Open()
    MessageCenter.Add("RunLua", function(msg)
        LogCtrl.Log("Main.lua: RunLua received")
    end)
    MessageCenter.Add("OnExitGame", function(msg)
        LogCtrl.Log("Main.lua: back key")
    end)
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

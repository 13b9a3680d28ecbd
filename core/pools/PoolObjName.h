/*
 * Gives C++ code compile-time names for the strings that select an object pool, so a misspelt
 * constant fails to compile where a misspelt literal would just be another key. The constants hold
 * no state and need no set-up; each points to a literal that lives as long as the program.
 * ObjectPooler takes a key as a std::string, so only the characters of the value count and the
 * constant's own name plays no part in choosing the pool. All() offers the same set as pairs for
 * code that has to walk it.
 */
#pragma once

#include <array>
#include <string_view>

namespace game {

/// The keys of the object pools of cell backgrounds, border pieces, pieces,
/// obstacles and effects. The pool settings asset defines a pool under each
/// key it uses.
struct PoolObjName {
    // A value has to equal the pool's name character for character, case included, because the
    // pooler's maps are keyed by std::string. Changing one here without the settings asset breaks
    // the link to its pool.
    static constexpr const char* Square = "EmptySquare";
    static constexpr const char* Border = "Border";
    // Both corner keys start with a lower-case letter, unlike "Border".
    static constexpr const char* InCorner = "inCorner";
    static constexpr const char* OutCorner = "outCorner";
    // From here to Multicolors the keys are upper case and differ from the constants: Item selects
    // "NORMAL", and the plural Packages selects the singular "PACKAGE".
    static constexpr const char* Item = "NORMAL";
    static constexpr const char* StripedH = "HORIZONTAL_STRIPED";
    static constexpr const char* StripedV = "VERTICAL_STRIPED";
    static constexpr const char* Marmalades = "MARMALADE";
    static constexpr const char* Packages = "PACKAGE";
    static constexpr const char* Multicolors = "MULTICOLOR";
    static constexpr const char* StripesEffect = "StripesEffect";
    static constexpr const char* StoneParticles = "StoneParticles";
    static constexpr const char* Lightning = "caiqiu_shexian";
    static constexpr const char* Frozen = "Frozen";
    static constexpr const char* TargetItem = "TargetItem";
    static constexpr const char* Trailing = "Trailing";
    static constexpr const char* BoonusTrailing = "Boonustime_tuowei";
    static constexpr const char* Perfume = "Perfume";
    static constexpr const char* PerfumeEffect = "xiangshui_sui";
    static constexpr const char* VaseEffect1 = "jingzi_sui_1";
    static constexpr const char* VaseEffect2 = "jingzi_sui_2";
    static constexpr const char* Placeholder = "Placeholder";
    static constexpr const char* PianoEffect = "yinfu_tiao";
    static constexpr const char* FenpuEffect = "fenpu";
    static constexpr const char* PortalExit = "PortalExit";
    static constexpr const char* TargetCollectEffect = "shouji_lizi";
    // Extends the key of TargetCollectEffect, so keys must be compared whole; a prefix test for
    // "shouji_lizi" would match both.
    static constexpr const char* CurtainCollectEffect = "shouji_lizi_curtain";
    static constexpr const char* CarpetBrokenEffect = "ditan_sui";
    // Begins with the complete key of Frozen but names a separate pool.
    static constexpr const char* JeansCollectAnim = "Frozen_shouji";
    static constexpr const char* JeansBrokenEffect = "kuzi_sui";
    static constexpr const char* CollectEffect1 = "shouji_kuzi_lizi";
    static constexpr const char* CollectEffect2 = "shouji_yanjing_lizi";
    static constexpr const char* PreLevelPropEffect = "kaijudaoju_texiao";
    static constexpr const char* BoonusTimeStepEffect = "Boonustime_texiao";
    // The suffixes of these three keys count from 0, and the constants carry no digit to show it.
    static constexpr const char* ShoeCabinetBroken = "xiegui_sui_0";
    static constexpr const char* ShoeCabinetUpDoorOpen = "xiegui_sui_1";
    static constexpr const char* ShoeCabinetDownDoorOpen = "xiegui_sui_2";
    static constexpr const char* ShoesCollectAnim = "xiezi_shouji";
    // The digit in a GiftBoxBroken constant is not always the digit in its key: GiftBoxBroken0
    // ends in "_0", GiftBoxBroken1 has no number, and GiftBoxBroken2 ends in "_1". A key built
    // from a stage number would select the wrong pool.
    static constexpr const char* GiftBoxBroken0 = "hezi_caidai_sui_0";
    static constexpr const char* GiftBoxBroken1 = "hezi_caidai_sui";
    static constexpr const char* GiftBoxBroken2 = "hezi_caidai_sui_1";
    // A different stem starts here and its count restarts, so GiftBoxBroken3 ends in "_1" and
    // GiftBoxBroken4 in "_2".
    static constexpr const char* GiftBoxBroken3 = "hezi_sui_1";
    static constexpr const char* GiftBoxBroken4 = "hezi_sui_2";
    // The two bomb variants append "_dj" to the key of the constant with the same number.
    static constexpr const char* GiftBoxBroken3_bomb = "hezi_sui_1_dj";
    static constexpr const char* GiftBoxBroken4_bomb = "hezi_sui_2_dj";
    static constexpr const char* GiftBoxCollectAnim = "jiezi_shouji";
    static constexpr const char* FlyBombEffect = "bomb_fly_effects";
    static constexpr const char* NormalDestroyEffect = "jichu_lizi";
    static constexpr const char* FlyBombAttackEffect = "huojian_jida";
    static constexpr const char* WatchBrokenEffect = "biao_sui";
    static constexpr const char* RangeBombEffect = "baozha_1";
    static constexpr const char* RangeBombDoubleCombineEffect = "zhadan2_pen";
    static constexpr const char* RangeBombDoubleEffect = "baozha_2";
    static constexpr const char* SwitchEffect = "jiaohuan";
    static constexpr const char* RangeCombineLine = "zhixian_zhadan";
    static constexpr const char* CombineBombEffect = "hecheng_texiao";
    static constexpr const char* NailPolishBrokenEffect = "zhijiayou_sui";
    static constexpr const char* NailPolishBoxEffect = "zhijiayou_gui_sui";
    static constexpr const char* RainbowTurningItem = "wuse_yuansu";
    static constexpr const char* RainbowTurningItemBroken = "wuse_xiaochu";
    static constexpr const char* CollectRotateCoin = "coin_rotation";
    static constexpr const char* RainbowRotateAnim = "wuseqiu_zhuan";
    // Differs from RainbowRotateAnim only by "x2". RainbowsCombine2 is the bare stem of this key
    // and of RainbowsExplore.
    static constexpr const char* RainbowsCombine1 = "wuseqiux2_zhuan";
    static constexpr const char* RainbowsCombine2 = "wuseqiux2";
    static constexpr const char* RainbowsExplore = "wuseqiux2_zha";
    // Close to RainbowTurningItemBroken: "wuseqiu_xiaochu" here, "wuse_xiaochu" there.
    static constexpr const char* RainbowSingleDestroy = "wuseqiu_xiaochu";
    static constexpr const char* SculptureBroken1 = "diaosu_sui_1";
    static constexpr const char* SculptureBroken2 = "diaosu_sui_2";
    static constexpr const char* SculptureBroken3 = "diaosu_sui_3";
    static constexpr const char* SculptureBroken4 = "diaosu_sui_4";
    static constexpr const char* CheerEffect = "CheerEffect";
    static constexpr const char* game_heart_lie = "game_heart_lie";
    static constexpr const char* WineBoxBroken = "jiugui_sui";
    static constexpr const char* WinBroken = "jiuping_sui";
    static constexpr const char* PropQuantaoEffect = "fx_quantao";
    static constexpr const char* PropChuifengjiEffect = "fx_chuifengji";
    static constexpr const char* PropLifaqiEffect = "fx_lifaqi";
    static constexpr const char* CushionBroken = "huapen_sui";
    static constexpr const char* FlowerExpolsion = "hua_sankai_big";
    static constexpr const char* FlowerBroken = "hua_sui";
    static constexpr const char* CoffeeCupBroken = "kafeibei_sui";
    static constexpr const char* CoffeeMatsBroken = "kafeibei_ban";
    static constexpr const char* CurtainBroken = "chuanglian_sui";
    static constexpr const char* CurtainLineBroken = "cl_zhu_sui";
    static constexpr const char* CurtainTargetBroken = "cl_yuan_sui";
    static constexpr const char* CreateRug = "fx_Rug";
    static constexpr const char* PaperBroken = "fx_Shredder";
    // "fx_Shredder" belongs to PaperBroken, not to this constant.
    static constexpr const char* ShredderBroken = "Shredder_sui_1";
    static constexpr const char* NailBroken = "nail_sui";
    static constexpr const char* NailSpread = "fx_Nail";
    static constexpr const char* GenBagItem = "GenBagItem";
    static constexpr const char* BagItemReplaceEffect = "appear_GenBagItem";
    static constexpr const char* Fish = "Fish";
    // The numbers are out of step here too: FishTankBroken1 ends in "_3" and has a stem of its
    // own, while FishTankBroken2 and FishTankBroken3 carry their own digit inside the key.
    static constexpr const char* FishTankBroken1 = "FishTank_sui_3";
    static constexpr const char* FishTankBroken2 = "yugang_2_shuidi";
    static constexpr const char* FishTankBroken3 = "yugang_3_sui";
    static constexpr const char* FishTankBroken3_nowater = "yugang_4_sui";
    static constexpr const char* FishJumpOutSplash = "shuihua_01";
    static constexpr const char* FishJumpInSplash = "shuihua_02";
    static constexpr const char* RainbowTrail = "rainbow_tuowei";
    static constexpr const char* ToyCarLineEffect = "ToyCar_up";
    static constexpr const char* FlyFan = "fx_fan";
    static constexpr const char* FlyFanAttack = "Fan_zha";
    static constexpr const char* FanBroken = "Fan_sui";
    static constexpr const char* GenCoconut = "GenCoconut";
    static constexpr const char* CoconutCut = "fx_Coconut_01";
    static constexpr const char* CoconutBroken = "fx_Coconut_sui";
    static constexpr const char* VinylPlayerBroken = "fx_VinylPlayer_sui";
    static constexpr const char* VinylTrigger = "fx_VinylPlayer_bomb";
    static constexpr const char* VinylBoxBroken = "fx_VinylPlayer_box_sui";
    static constexpr const char* GenVinyl = "yinfu_tuowei";
    static constexpr const char* FlyAim = "fx_aim";
    // This key and the next differ by a single underscore, "FlyBlinBox" against "Fly_BlinBox", and
    // select two different pools.
    static constexpr const char* FlyBlinBox = "FlyBlinBox";
    static constexpr const char* FlyBlinBoxAniPool = "Fly_BlinBox";
    // The suffix is zero-padded, so "fx_IceFace_sui_1" would not match.
    static constexpr const char* IceBoxBroken = "fx_IceFace_sui_01";
    static constexpr const char* IceMaskBroken = "fx_IceFace_sui_02";
    static constexpr const char* BlindBroken = "fx_BlindBox_sui_0";
    static constexpr const char* NailClick = "nail_click";
    static constexpr const char* CarpetClick = "carpet_click";
    static constexpr const char* CottonClick = "cotton_click";
    static constexpr const char* BlindMachBroken = "fx_BlindBoxMach_sui_01";

    // Pairs a constant's identifier with its key, for example "Item" with "NORMAL". Both are views
    // that own nothing, and a string_view does not convert implicitly to std::string, so passing
    // `value` to the pooler takes an explicit std::string(value). The length of All() is part of
    // its type: a new constant needs both a new entry and a larger count, since too many
    // initialisers fail to compile while too few leave empty entries at the end.
    struct Entry {
        std::string_view name;
        std::string_view value;
    };
    /// Every constant with its name, in declaration order.
    static const std::array<Entry, 121>& All();
};

}  // namespace game

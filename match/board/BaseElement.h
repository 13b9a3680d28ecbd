#pragma once

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "match/level/Element.h"
#include "match/level/ElementID.h"

namespace engine {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Square;
class TargetItem;

/// The base of every piece that stands on a board cell (items and obstacles):
/// its virtual operations are the contract between the board and the piece
/// kinds. Also keeps the drawing order of the piece's sprites, side-hit
/// de-duplication, fly-bomb reservations and the tap entry point.
class BaseElement : public engine::MonoBehaviour {
public:
    BaseElement() = default;
    BaseElement(const BaseElement&) = default;

    /// Artwork size on a scale where one cell is 100.
    float itemSize = 109.0f;
    /// 100 / itemSize, taken at creation.
    float scaleValue = 1.0f;
    int instanceID = 0;
    ElementID elementId = ElementID::NormalStart;
    int elementIntId = 0;
    /// Element table record; owned by the table.
    Element* elemInfo = nullptr;
    /// The cell holding the piece; owned by the board.
    Square* square = nullptr;
    bool dragThis = false;
    bool skipDrift = false;
    bool addCollectTrail = false;
    bool hideInCover = false;
    bool isMatchOnce = true;
    std::vector<engine::SpriteRenderer*> spriteRenderers;
    engine::BoxCollider2D* boxCollider = nullptr;
    std::vector<int> sideAttackIds;
    std::vector<int> flyBombIds;
    std::vector<int> originOrders;
    std::vector<int> originLayerIds;

    /// The sprite renderers of the object tree (inactive ones included), gathered on first use.
    const std::vector<engine::SpriteRenderer*>& SprRenderer();
    int FlyTargetCount() const { return static_cast<int>(flyBombIds.size()); }

    virtual void InitData(int elemId, bool isFromEnterPoint);
    virtual void InitData(int elemId);
    virtual void InitData();
    /// A neighbouring cell was cleared by element `elemId`; counted once per id within 0.02 s.
    virtual void CheckSideImpact(int elemId);
    virtual void SideImpact(int /*elemId*/) {}
    /// The piece's own reaction to a tap; false when the tutorial expects a slide.
    virtual bool DoClick();
    virtual void DoDoubleClick() {}
    virtual void ClickItem(bool /*isOn*/) {}
    virtual bool CanElemJoinMatch() const { return false; }
    virtual bool CanBeHammerTarget() const;
    /// Sizes the flying target icon made for this piece: its image and shadow
    /// fitted to the controller's `cellWidth`.
    virtual void SetUIIconTransform(TargetItem& target);
    virtual bool CanSpreadNail() const { return true; }
    virtual BaseElement* GetFlyTarget() { return this; }
    virtual int GetAttackValue() const;
    virtual bool CanBeFlyTarget(int flyId, bool collectDown);
    virtual bool CanBeFlyTarget(int flyId);
    virtual void AddFlyBomb(int id);
    virtual bool RemoveFlyBomb(int id);
    virtual void ResetOrder();
    virtual void SetSortingOrder(int order);
    virtual void AddSortingOrder(int offset);
    virtual void SetSortingLayer(const std::string& layerName);
    /// The NAME of the first renderer's template sorting layer; "" without renderers.
    virtual std::string GetSortingLayerID() const;
    virtual void ShowSprite();
    virtual void HideSprite();

    /// Gathers the renderers afresh and records their orders and layers as the template's.
    void InitSpriteOrder();
    /// Forgets the renderer cache.
    void ResearchSprRenderer() { spriteRenderers.clear(); }
    bool IsAttckedBySameItem(int elemId) const;
    bool IsEqual(const BaseElement& other) const { return elementId == other.elementId; }
    void SetSpriteRendererSort(engine::SpriteRenderer* s, int sort);
    /// The tap entry point: a chosen prop is applied to the piece, else DoClick.
    void ClickElement();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// The at-creation hook.
    void Awake() override;
    /// The at-destruction hook.
    void OnDestroy() override;
};

}  // namespace game

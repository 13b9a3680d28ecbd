{"name": "Shader/Lit", "renderQueue": 2000,
 "properties": [{"name": "_BaseColor", "type": "Color", "default": [1, 1, 1, 1]},
                {"name": "_BaseMap", "type": "Texture"},
                {"name": "_Surface", "type": "Float", "default": 0},
                {"name": "_Blend", "type": "Float", "default": 0},
                {"name": "_AlphaClip", "type": "Float", "default": 0},
                {"name": "_SrcBlend", "type": "Float", "default": 1},
                {"name": "_DstBlend", "type": "Float", "default": 0},
                {"name": "_ZWrite", "type": "Float", "default": 1}]}

{"name": "Shader/Dissolve", "renderQueue": 2000,
 "properties": [{"name": "_BaseColor", "type": "Color", "default": [1, 1, 1, 1]},
                {"name": "_DissolveOffset", "type": "Range", "default": 1},
                {"name": "_DissolveDirect", "type": "Vector", "default": [0, 1, 0, 0]},
                {"name": "_DissolveOn", "type": "Float", "default": 0}]}

// The texture editor as the modeller opens it: made on first use and kept
// by the main control, run over the whole screen, and the main screen and
// every object brought up to date with the textures afterwards.
#pragma once

class BaseObj;
class MMControl;
class Texture;
class TextureEditor;

// Runs the editor on the texture, or with null on the selected thing's
// texture (none for cameras, lights, voxels and bounding boxes).
void OpenTextureEditor(MMControl& control, Texture* texture);

// The top-level texture of the one the editor edited last, or null when
// there is no editor or it closed on no texture: what the object edit
// panel's texture button gives its object once the editor is closed (a
// layer or tile is not a texture an object can name).
Texture* EditedTopLevelTexture(const MMControl& control);

// The texture the editor opens on for the selected thing when none is given.
Texture* TextureToEdit(BaseObj* selected);

// The editor's preview: its texture rendered through the export target's
// raytracer with the configured directories into the preview area, and the
// last picture drawn there again.
void RenderTexturePreview(TextureEditor& editor);
void RedrawTexturePreview(TextureEditor& editor);

// Hands the editor what only the application has: the main screen's
// background for its full redraw and the preview through the raytracer.
void ConnectTextureEditor(TextureEditor& editor);

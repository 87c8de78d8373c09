#pragma once

// Marks a text the user reads where it is written in a layer that knows nothing of the
// user's language. It changes nothing: the translators' tool is told of this name, so that it
// lists the text under `context`, and the layer that shows the text looks its translation up
// there.
#define QUILLMOOR_TEXT(context, text) text

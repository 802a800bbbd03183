// Game code stands on the platform: it reaches windows, sound, GL, physics and the store
// only through the platform/ headers, so that a phone build can swap what lies beneath.
#error "game code may not include <epoxy/gl.h>: use the platform/ headers"

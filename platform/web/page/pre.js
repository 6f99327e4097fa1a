// Joined to the front of cubrik-web.js. SDL's audio hands its AudioContext to this function to be
// resumed by the first gesture; the toolchain's own version is not linked in for SDL's script, and
// the page resumes the sound itself (platform/web/WebPage.cpp) on the gestures browsers count.
function autoResumeAudioContext(context) {
  Module["cubrikAudioContext"] = context;
}

// SDL's audio callback calls dynCall, which this toolchain links only on request (and a request
// naming it does not survive the build's quoting); the callback's own signature needs nothing of it.
function dynCall(signature, pointer, args) {
  return getWasmTableEntry(pointer).apply(null, args || []);
}

// Read by the asset audit's own test, never compiled: one sound asked for here has no asset.
void PlayThem() {
    Play("sfx_button");
    Play("sfx_never_made");
    Play("sfx_khi_win_");  // a prefix, completed at run time: not itself a sound
    Animate("z-roi");      // a prefix of the falling faces
}

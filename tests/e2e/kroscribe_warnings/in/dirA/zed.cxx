// A second unlisted category: warned about after "OTHER", whose first file comes before zed.
// category: Misc

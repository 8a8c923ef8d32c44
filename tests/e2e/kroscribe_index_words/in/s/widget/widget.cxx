// Same category as Button, in other letters: one heading, written as Button has it.
// category: Widgets
// description: draws <script>alert(1)</script> "quoted"

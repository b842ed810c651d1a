// The argument handed on by a declarative macro as an expression fragment,
// which the compiler delivers inside an invisible group. An identifier in it
// is accepted like a bare one (no diagnostic from the first two uses); a
// refusal of what the group holds points at the group's opening, which the
// compiler places at `$e` in the macro's body. A leftover inside the group
// is reported at the leftover token itself.
macro_rules! wrap {
    ($e:expr) => {
        #[::tovrel_macros::corresponds($e)]
        pub fn wrapped() {}
    };
}

// Two macros deep: invisible groups nested in each other.
macro_rules! wrap_twice {
    ($e:expr) => {
        wrap!($e);
    };
}

mod accepted {
    wrap!(TV_wrapped);
}

mod accepted_twice {
    wrap_twice!(TV_wrapped_twice);
}

mod literal {
    wrap!("name");
}

mod keyword {
    wrap!(self);
}

mod path {
    wrap!(a::b);
}

mod literal_twice {
    wrap_twice!(42);
}
